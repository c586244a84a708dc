#pragma once
// Which kinds of draw make SDL's pictures of the screenshot tour differ from the software
// device's, found with a LockstepDevice.

#include "bench/tour/LockstepDevice.h"
#include "engine/Image.h"

#include <map>
#include <string>
#include <vector>

/// Picture by picture, for each device compared: the pixels where its picture, drawn freely,
/// is off the software device's by more than 2, each put down to the kind of draw that made it
/// differ most there when drawn from the same target (by 1-3: a blend's rounding; by more:
/// sampling); over the tour: every kind of draw against each device.
class TourAttribution {
public:
    /// Blame pictures go into OUT_DIR/blame-NAME/ (NAME: the device compared).
    explicit TourAttribution(std::string outDir) : out_(std::move(outDir)) {}

    /// The device of the session drawn from now on (not owned; it may go before finish()).
    void watch(LockstepDevice* device);
    /// After a picture was taken (`soft` is the software device's frame): prints a line per
    /// device compared and, where its picture is under 99.5% within 2, writes its blame picture
    /// (those pixels in the colour of the kind of draw blamed, the rest dark).
    void shot(const std::string& name, const eng::Image& soft);
    /// Prints the table of every kind of draw of the tour and the blame pictures' colours.
    void finish() const;

private:
    void attribute(size_t k, const std::string& name, const eng::Image& soft,
                   const eng::Image& free);
    eng::Color4B colourOf(const std::string& kind);

    std::string out_;
    LockstepDevice* device_ = nullptr;
    std::vector<std::string> others_; // the names of the devices compared
    LockstepDevice::Table totals_;
    std::map<std::string, eng::Color4B> colours_;
};
