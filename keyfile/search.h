// Searches in the B-tree. Every search has a string twin and an integer twin
// with the same logic; they differ only in how keys are compared and copied.
#pragma once
#include <cstdint>

#include "keyfile/handle.h"

namespace keyfile {

// The index of the first of the node's first n keys that is not less than the
// key; n when every one is less.
int search_node_str(const KeyedFile& kf, const StrKey& key, const BtreeNode& node, int n);
int search_node_int(const KeyedFile& kf, IntKey key, const BtreeNode& node, int n);

// 1 with the record offset, node offset and index of the key; 0 when the key
// is not in the tree (handle error KF_ERR_NOT_FOUND); KF_ERR_OTHER when a
// node cannot be read (handle error as the node routine set it).
int find_equal_str(KeyedFile& kf, const StrKey& key, SearchResult<StrKey>& result);
int find_equal_int(KeyedFile& kf, IntKey key, SearchResult<IntKey>& result);

// 1 with the greatest key of the tree, or KF_ERR_OTHER.
int find_max_str(KeyedFile& kf, StrKey& key);
int find_max_int(KeyedFile& kf, IntKey& key);

// 1 with the node and index of the smallest key greater than the key in the
// subtree of node_offset; 2 when that subtree holds no greater key;
// KF_ERR_OTHER when a node cannot be read.
int descend_greater_str(KeyedFile& kf, const StrKey& key, int& index, int32_t& node_offset);
int descend_greater_int(KeyedFile& kf, IntKey key, int& index, int32_t& node_offset);

// 1 with the smallest key greater than the key, the cursor moved there;
// KF_ERR_OTHER (also as the handle error) when there is none.
int find_greater_str(KeyedFile& kf, const StrKey& key, SearchResult<StrKey>& result);
int find_greater_int(KeyedFile& kf, IntKey key, SearchResult<IntKey>& result);

// The greater-than search from the cursor's key: one step of a scan.
int advance_str_cursor(KeyedFile& kf, SearchResult<StrKey>& result);
int advance_int_cursor(KeyedFile& kf, SearchResult<IntKey>& result);

}  // namespace keyfile
