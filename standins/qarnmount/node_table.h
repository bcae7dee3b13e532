// Where this stand-in finds the other nodes: under HKEY_CURRENT_USER, the key
// NODE_TABLE_KEY holds one value a node, whose text is the local directory that
// stands for the node's file system. A remote path is placed under that root.
#pragma once
#include <optional>
#include <string>
#include <string_view>

inline constexpr char NODE_TABLE_KEY[] = "Software\\Norvane\\qarnmount\\Nodes";

// The root that stands for the node, when the table has it.
std::optional<std::string> node_root(const char* node);

// The local path of a remote path under a node's root: the remote path's
// components (separated by "/" or "\", a drive's colon dropped) below the root.
// Nothing when the path climbs out of the root with "..".
std::optional<std::string> path_under_root(std::string_view root, std::string_view remote);

// True when the node is this computer.
bool is_this_computer(const char* node);
