#pragma once

// What every file command reads its call with, on the worker thread that
// runs it.

#include <optional>
#include <string>
#include <variant>

#include "casement/app.hpp"
#include "casement/command_args.hpp"
#include "plugins/fs/file_system.hpp"
#include "plugins/fs/fs_target.hpp"

namespace casement::plugins::fs {

using Answer = std::variant<Json, Bytes>;

struct CommandCall {
  const AppHandle& app;
  const Invoke& call;
  const CommandArgs& args;
  const TargetRules& rules;

  // The object `options`, or an empty one.
  Result<Json> options() const;
  Result<bool> flag(const Json& options, std::string_view key, bool fallback) const;
  Result<std::optional<std::uint32_t>> mode(const Json& options) const;
  // The path under `key` with the base directory under options[`base_key`].
  Result<std::filesystem::path> target(std::string_view key, std::string_view base_key, PathAccess access,
                                       FinalLink link = FinalLink::Follow) const;
  Result<std::uint64_t> rid() const { return args.required_u64("rid"); }
  // The bytes of the call's raw body; a JSON body cannot carry them.
  Result<std::span<const std::uint8_t>> raw_bytes() const;
};

Json info_json(const sys::FileInfo& info);

using Command = Result<Answer> (*)(const CommandCall&);
// The commands on what a page holds open, and `watch`.
Command open_file_command(std::string_view name);

}  // namespace casement::plugins::fs
