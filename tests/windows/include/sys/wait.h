// The exit status macros of the test support on Windows, where system() returns the status itself.
#pragma once

#define WIFEXITED(status) 1
#define WEXITSTATUS(status) (status)
