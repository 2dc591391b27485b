/*
 * Checks that the job and box headers compile side by side.
 */
#include <gtest/gtest.h>
#include "main/job.h"
#include "core/box.h"
TEST(Smoke, Builds) { job j{}; (void)j; SUCCEED(); }
