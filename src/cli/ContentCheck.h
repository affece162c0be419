// The content check of the command line (--check-content).
#pragma once

#include <filesystem>

/// Loads every template, scene and data asset and prints every problem; 0 when there is none, 1 when
/// there are problems, 2 when the folder is not there.
int CheckContent(const std::filesystem::path& assets);
