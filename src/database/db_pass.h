// Stand-in for the database step of the recognition pass: until the
// per-box recognition pass exists, the driver gives every box that is not
// yet certain to the pattern database here (mode bit 2).
#pragma once

#include "main/job.h"

// Asks ocr_db for every box of box_list that is neither a picture nor
// certain; returns the number of boxes that stay unknown.
int db_recognition_call_point(job* j);
