#pragma once
#include <string>

// Says on standard error, in plain words, why a start-up step failed; the
// message box beside it only names the service.
void reportProblem(const std::string& subject, const std::string& what);
