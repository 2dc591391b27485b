// Settling look-alikes from their neighbours and repairing small spacing
// faults once the words are spaced.
#pragma once

struct job;

int correct_by_context(job* j);
