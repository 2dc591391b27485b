// The pattern database's directory prefix and the paths of the files in it.
//
// The prefix is the directory with the path separator at its end, added
// when the setting lacks it (so "-p font1" is the directory font1, not
// files named "font1db.lst" beside it); a path is at most DB_PATH_LIMIT
// bytes.  A longer one is refused, never cut: a cut
// path would name another file, perhaps in another directory.
#pragma once

#include <cstddef>
#include <string>

#include "main/job.h"

constexpr std::size_t DB_PATH_LIMIT = 255;

// The job's db_path ending in "/", or "./db/" when unset.
std::string db_prefix(const job* j);

// True when a file name of the list stays inside the directory: not
// absolute, no ".." component.
bool db_name_is_confined(const std::string& name);

// Sets path to prefix + name; false when the result is longer than
// DB_PATH_LIMIT bytes (path still holds the whole text, for messages).
bool db_file_path(const job* j, const std::string& name, std::string& path);
