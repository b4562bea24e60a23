#pragma once
// One member of a zip archive on disk, stored or deflated (no zip64, no encryption). Every offset and size is
// checked against the file before it is used.
#include "engine/res/Files.h"

#include <optional>
#include <string>
#include <string_view>

std::optional<engine::Bytes> readZipMember(const std::string& archivePath, std::string_view member);
