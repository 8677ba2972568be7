#pragma once

// The stand-in engine's control channel: a named pipe (its name in the
// environment variable below) on which a test sends one command at a time
// and reads one answer. A message is a JSON header and a body of raw bytes,
// each preceded by its length (4 bytes, little endian).
//
//   {"op":"fetch","method","url","headers":{...}}  + body   a request of the page
//      -> {"handled","status","reason","headers":[[n,v]...],"dropped_body"} + body
//   {"op":"navigate","url"}      -> {"started"}   a navigation of the page
//   {"op":"new_window","url"}    -> {"handled"}
//   {"op":"permission","kind"}   -> {"state"}
//   {"op":"fail_process","kind"} -> {}
//   {"op":"take_scripts"}        -> {"scripts":[...]}   ExecuteScript texts since the last take
//   {"op":"state"}               -> the engine's record (entry, settings, filters, ...)
//   {"op":"window"}              -> {"title","visible","maximized","restored":[w,h],"client":[w,h]}
//   {"op":"focus"} / {"op":"blur"}  -> {}   the window's activation, as the system reports it
//   {"op":"close"}               -> {}   the window closed as by its frame

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

namespace standin {

inline constexpr const char* kPipeVariable = "CASEMENT_STANDIN_PIPE";

struct Message {
  std::string header;  // JSON text
  std::string body;
};

inline bool write_all(HANDLE pipe, const void* data, std::size_t size) {
  auto* p = static_cast<const char*>(data);
  while (size > 0) {
    DWORD chunk = static_cast<DWORD>(size > (1u << 20) ? (1u << 20) : size), written = 0;
    if (!WriteFile(pipe, p, chunk, &written, nullptr) || written == 0) return false;
    p += written;
    size -= written;
  }
  return true;
}

inline bool read_all(HANDLE pipe, void* data, std::size_t size) {
  auto* p = static_cast<char*>(data);
  while (size > 0) {
    DWORD chunk = static_cast<DWORD>(size > (1u << 20) ? (1u << 20) : size), got = 0;
    if (!ReadFile(pipe, p, chunk, &got, nullptr) || got == 0) return false;
    p += got;
    size -= got;
  }
  return true;
}

inline bool write_message(HANDLE pipe, const Message& m) {
  const std::uint32_t h = static_cast<std::uint32_t>(m.header.size()), b = static_cast<std::uint32_t>(m.body.size());
  return write_all(pipe, &h, 4) && write_all(pipe, m.header.data(), h) && write_all(pipe, &b, 4) &&
         write_all(pipe, m.body.data(), b);
}

inline std::optional<Message> read_message(HANDLE pipe) {
  Message m;
  std::uint32_t size = 0;
  if (!read_all(pipe, &size, 4)) return std::nullopt;
  m.header.resize(size);
  if (!read_all(pipe, m.header.data(), size)) return std::nullopt;
  if (!read_all(pipe, &size, 4)) return std::nullopt;
  m.body.resize(size);
  if (!read_all(pipe, m.body.data(), size)) return std::nullopt;
  return m;
}

}  // namespace standin
