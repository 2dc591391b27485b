// The recognition pipeline driver: from the grey page image of a job to
// the finished result lines.
#pragma once

#include "main/job.h"

int pgm2asc_main(job* j);
