// The import options both programs take: --hold, --wrap, --baud and
// --idle-limit, read one way with one set of messages.
#pragma once
#include <string>

#include "import/source.h"

// Whether `name` ("--hold") is one of the import options.
bool isImportOption(const std::string& name);
// Takes the value of the import option `name` ("--hold") into `settings`;
// returns why the value is bad ("--hold takes a number of ticks from 1 to
// 1000000"), or "".
std::string takeImportOption(const std::string& name, const std::string& value, ImportSettings& settings);
