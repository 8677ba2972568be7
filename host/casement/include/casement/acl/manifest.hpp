#pragma once

// The permission model: what each module of the shell and each plugin lets a
// page do, as fixed records. The tables are built once and then only read, so
// every map is a sorted vector: one allocation per map, contiguous iteration,
// binary-search look-ups.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "casement/json.hpp"

namespace casement::acl {

// One scope entry: a JSON value. In the manifests always an object with one
// text member ("path" or "url").
using ScopeEntry = Json;

// A platform a permission may be limited to, one byte each.
using PlatformCode = std::uint8_t;

struct PermissionDefinition {
  std::optional<std::uint64_t> version;  // never 0 when present
  std::string identifier;
  std::optional<std::string> description;
  std::vector<std::string> commandsAllowed;
  std::vector<std::string> commandsDenied;
  std::optional<std::vector<ScopeEntry>> scopeAllowed;  // absent is not empty
  std::optional<std::vector<ScopeEntry>> scopeDenied;
  std::optional<std::vector<PlatformCode>> platforms;

  bool operator==(const PermissionDefinition&) const = default;
};

// A named set of permissions. A member is a bare identifier of the same
// manifest, `default` for its default group, or a qualified reference
// "{module key}:{identifier}" into another manifest.
struct PermissionGroup {
  std::string identifier;
  std::string description;
  std::vector<std::string> members;

  bool operator==(const PermissionGroup&) const = default;
};

// Keys compare as byte strings: unsigned bytes over the shorter length, then
// the shorter first. char_traits<char> compares as unsigned char, so
// string_view's ordering is exactly that.
inline bool byte_less(std::string_view a, std::string_view b) { return a < b; }

// A map ordered by the byte order of its keys, the key being read from the
// entry itself (`KeyOf`). Inserting under a present key replaces that entry.
// Insertion in key order appends, which is how every table here is built.
template <class Entry, class KeyOf>
class ByteOrderedMap {
 public:
  using value_type = Entry;
  using const_iterator = typename std::vector<Entry>::const_iterator;

  void reserve(std::size_t n) { entries_.reserve(n); }

  // Inserts `entry`, or replaces the entry with the same key; returns the
  // stored entry (valid until the next insertion).
  Entry& insert(Entry entry) {
    const std::string_view key = KeyOf{}(entry);
    if (entries_.empty() || byte_less(KeyOf{}(entries_.back()), key)) {
      return entries_.emplace_back(std::move(entry));
    }
    auto it = lower_bound(key);
    if (it != entries_.end() && KeyOf{}(*it) == key) {
      *it = std::move(entry);
      return *it;
    }
    return *entries_.insert(it, std::move(entry));
  }

  const Entry* find(std::string_view key) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                               [](const Entry& e, std::string_view k) { return byte_less(KeyOf{}(e), k); });
    return it != entries_.end() && KeyOf{}(*it) == key ? &*it : nullptr;
  }
  bool contains(std::string_view key) const { return find(key) != nullptr; }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  const Entry& front() const { return entries_.front(); }
  const Entry& back() const { return entries_.back(); }

  bool operator==(const ByteOrderedMap&) const = default;

 private:
  typename std::vector<Entry>::iterator lower_bound(std::string_view key) {
    return std::lower_bound(entries_.begin(), entries_.end(), key,
                            [](const Entry& e, std::string_view k) { return byte_less(KeyOf{}(e), k); });
  }

  std::vector<Entry> entries_;
};

// Definitions and groups are keyed by their own identifier, so a key can never
// differ from the identifier it files.
struct IdentifierOf {
  template <class T>
  std::string_view operator()(const T& record) const {
    return record.identifier;
  }
};

using PermissionMap = ByteOrderedMap<PermissionDefinition, IdentifierOf>;
using GroupMap = ByteOrderedMap<PermissionGroup, IdentifierOf>;

inline constexpr std::string_view kDefaultGroupIdentifier = "default";

struct ModuleManifest {
  std::optional<PermissionGroup> defaultGroup;  // identifier `default`; never in `groups`
  PermissionMap permissions;
  GroupMap groups;
  std::optional<Json> scopeSchema;

  const PermissionDefinition* find_permission(std::string_view identifier) const {
    return permissions.find(identifier);
  }
  const PermissionGroup* find_group(std::string_view identifier) const { return groups.find(identifier); }
  const PermissionGroup* default_group() const { return defaultGroup ? &*defaultGroup : nullptr; }

  bool operator==(const ModuleManifest&) const = default;
};

// One entry of the table: a module key and its manifest.
struct ManifestEntry {
  std::string key;
  ModuleManifest manifest;

  bool operator==(const ManifestEntry&) const = default;
};

// A member reference split at its last colon. A bare identifier has no module.
struct SplitReference {
  std::optional<std::string_view> module;
  std::string_view identifier;
};
SplitReference split_reference(std::string_view reference);

// What a reference names: exactly one of `permission` and `group` is set, and
// `module` is the key of the manifest that holds it (bare members of a group
// resolve within that manifest).
struct ResolvedReference {
  std::string_view module;
  const ModuleManifest* manifest = nullptr;
  const PermissionDefinition* permission = nullptr;
  const PermissionGroup* group = nullptr;
};

// Resolves an identifier within one manifest: `default` names its default
// group, otherwise a definition, otherwise a group.
std::optional<ResolvedReference> resolve_in(std::string_view module, const ModuleManifest& manifest,
                                            std::string_view identifier);

struct ModuleKeyOf {
  std::string_view operator()(const ManifestEntry& entry) const { return entry.key; }
};

// The permission catalogue: module key to manifest, in key byte order.
class ManifestTable {
 public:
  using const_iterator = ByteOrderedMap<ManifestEntry, ModuleKeyOf>::const_iterator;

  void reserve(std::size_t n) { entries_.reserve(n); }
  // Files `manifest` under `key`, replacing a manifest already filed there.
  ModuleManifest& insert(std::string key, ModuleManifest manifest) {
    return entries_.insert(ManifestEntry{std::move(key), std::move(manifest)}).manifest;
  }

  const ModuleManifest* find(std::string_view key) const {
    const ManifestEntry* entry = entries_.find(key);
    return entry ? &entry->manifest : nullptr;
  }

  // Resolves a member reference. A qualified reference ("core:path:default")
  // names the identifier in the manifest of its module key; a bare one names
  // it in `home_module`.
  std::optional<ResolvedReference> resolve(std::string_view reference, std::string_view home_module = {}) const;

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }

  bool operator==(const ManifestTable&) const = default;

 private:
  ByteOrderedMap<ManifestEntry, ModuleKeyOf> entries_;
};

}  // namespace casement::acl
