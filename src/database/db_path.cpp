// The pattern database's directory prefix and paths (see db_path.h).
#include "database/db_path.h"

const char* db_prefix(const job* j) { return j->db_path ? j->db_path : "./db/"; }

bool db_file_path(const job* j, const std::string& name, std::string& path) {
    path = db_prefix(j);
    path += name;
    return path.size() <= DB_PATH_LIMIT;
}
