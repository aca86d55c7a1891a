// The fixture of the channel-level overlay tests: the host's file search
// looks in the folder of the fonts the build made, so the default font
// "6x12.bdf" is found at open; test fonts are mapped by name.
#pragma once

#include "driver_fixture.h"
#include "font_files.h"
#include "overlay/bdf_font.h"
#include "overlay/font_table.h"
#include "hostsvc.h"

using namespace r3ddrv;

class OverlayTest : public DriverTest {
  protected:
    void SetUp() override {
        DriverTest::SetUp();
        const char *folders[] = {R3D_TEST_FONT_DIR};
        ASSERT_EQ(VFSetSearchFolders(folders, 1), 0);
    }

    void TearDown() override {
        DriverTest::TearDown();
        VFSetSearchFolders(nullptr, 0);
    }

    // Makes name findable by the file search, holding text.
    void MapFont(const std::string &name, const std::string &text) {
        Services().files[name] = WriteFontFile(text, name);
    }

    FontEntry *Entry(int32_t id) {
        return static_cast<FontEntry *>(VGFindListItem(&channel.state->fonts, id));
    }
    FontEntry *Selected() { return channel.state->selectedFont; }
};

// A font of cells 8 x 2 whose glyph of `code` has the rows `first`, `second`.
inline std::string TinyFont(int32_t code, const char *first = "3c", const char *second = "42") {
    return "FONTBOUNDINGBOX 8 2\nENCODING " + std::to_string(code) + "\nBITMAP\n" + first + "\n" +
           second + "\nENDCHAR\n";
}
