#include "main/job.h"
job* current_job = nullptr;
