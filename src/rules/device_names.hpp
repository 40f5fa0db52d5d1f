// Device name sanitising: legal names for cameras, IO Boxes and audio devices
// after all devices are in the target, and the conversion of changed names into
// the 8-bit character set the log is read in.
#pragma once

#include <string>

#include "platform/codepage.hpp"

// The UTF-8 text converted into `codePage`. A character with no single UTF-16
// unit becomes "_"; broken UTF-8 is logged and ends the conversion there.
std::string DecodeUtf8String(const std::string& text, const platform::AnsiCodePage& codePage);

// Makes legal device names. Every name it changes by prefix and suffix raises
// its suffix counter, so one sanitiser serves exactly one run.
class DeviceNameSanitizer {
public:
    explicit DeviceNameSanitizer(const platform::AnsiCodePage& codePage) : codePage_(codePage) {}

    // The legal form of a UTF-8 name: the thirteen forbidden characters become
    // "_", and a changed name gets "_" in front and "_NNN" behind, keeping as
    // many of its first units as fit 32 with them (27 while NNN has three
    // digits). Equal to `name` when legal: no forbidden character, 32 units.
    std::string sanitizeDeviceName(const std::string& name);

    int suffixCounter() const { return suffixCounter_; }

private:
    const platform::AnsiCodePage& codePage_;
    int suffixCounter_ = 0;
};
