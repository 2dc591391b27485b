// The pattern database's directory prefix and the paths of the files in it.
//
// The prefix is used as it is (so it ends with the path separator); a path
// is at most DB_PATH_LIMIT bytes.  A longer one is refused, never cut: a cut
// path would name another file, perhaps in another directory.
#pragma once

#include <cstddef>
#include <string>

#include "main/job.h"

constexpr std::size_t DB_PATH_LIMIT = 255;

// The job's db_path, or "./db/" when unset.
const char* db_prefix(const job* j);

// Sets path to prefix + name; false when the result is longer than
// DB_PATH_LIMIT bytes (path still holds the whole text, for messages).
bool db_file_path(const job* j, const std::string& name, std::string& path);
