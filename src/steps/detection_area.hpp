// The rescaling of a four-channel IO box's detection areas to the image of
// the camera that watches on its channel, read from the source.
#pragma once

#include <optional>
#include <string>

class Migrator;

// A type-48 IO box's detection area rescaled to the 720x480 image of its
// camera; "" when no camera watches on the box's channel, nothing when the
// query for the camera's resolution failed (logged by the connection).
std::optional<std::string> scaleDetectionArea(const std::string& deviceId, Migrator& migrator,
                                              const std::string& area);
