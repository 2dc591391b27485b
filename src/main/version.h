// The name and version that the banner, --version and the word-level
// output forms give.
#pragma once

constexpr const char* tarn_name = "tarn";
constexpr const char* tarn_version = "0.47";
