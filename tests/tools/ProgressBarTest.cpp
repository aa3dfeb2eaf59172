// The progress bar: redrawn in place with the keyboard's name, and nothing at all when off.
#include "ProgressBar.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kit::ctl {
namespace {

TEST(ProgressBar, RedrawsInPlaceOnlyWhenTheFigureChangesAndEndsItsLine) {
    std::ostringstream out;
    {
        ProgressBar bar(out, "writing emu:tallow-7", true);
        bar.Show(0);
        bar.Show(50);
        bar.Show(50);
        bar.Show(140); // the library never reports more, but the bar stays inside its frame
    }
    const std::string empty(40, '.');
    const std::string half = std::string(20, '#') + std::string(20, '.');
    EXPECT_EQ(out.str(), "\rwriting emu:tallow-7 [" + empty + "] 0%" + "\rwriting emu:tallow-7 [" + half + "] 50%" +
                             "\rwriting emu:tallow-7 [" + std::string(40, '#') + "] 100%\n");
}

TEST(ProgressBar, DisabledWritesNothing) {
    std::ostringstream out;
    {
        ProgressBar bar(out, "reading emu:quill-1", false);
        bar.Show(10);
        bar.Finish();
    }
    EXPECT_TRUE(out.str().empty());
}

} // namespace
} // namespace kit::ctl
