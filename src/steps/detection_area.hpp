// The rescaling of a four-channel IO box's detection areas to the image of
// the camera that watches on its channel, read from the source.
#pragma once

#include <optional>
#include <string>

class Migrator;

// The "Default Resolution" of the camera that a type-48 IO box watches: the
// camera at the box's server name and port whose video source is the box's
// channel. One read on the source; false when it failed (logged by the
// connection). `resolution` is empty when no camera watches on that channel.
bool readWatchingCameraResolution(const std::string& deviceId, Migrator& migrator,
                                  std::optional<std::string>& resolution);
// A detection area rescaled to the 720x480 image from the resolution of the
// camera it is drawn on; "" when there is no such camera.
std::string scaleDetectionArea(const std::optional<std::string>& cameraResolution,
                               const std::string& area);
