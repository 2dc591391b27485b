// The pattern database's directory prefix and paths (see db_path.h).
#include "database/db_path.h"

std::string db_prefix(const job* j) {
    if (!j->db_path) return "./db/";
    std::string prefix = j->db_path;
    // An empty setting keeps meaning the working directory.
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    return prefix;
}

bool db_name_is_confined(const std::string& name) {
    if (name.empty() || name.front() == '/') return name.empty();
    for (std::size_t start = 0; start <= name.size();) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

bool db_file_path(const job* j, const std::string& name, std::string& path) {
    path = db_prefix(j);
    path += name;
    return path.size() <= DB_PATH_LIMIT;
}
