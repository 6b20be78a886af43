#include "ui/rich_viewer_rules.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace {

struct ZoomCase {
  int32_t Zoom;
  std::optional<int32_t> Numerator;
};

class RichViewerZoom : public testing::TestWithParam<ZoomCase> {};

TEST_P(RichViewerZoom, MapsThePercentageToSixtyFourths) {
  EXPECT_EQ(GetRichViewerZoomNumerator(GetParam().Zoom), GetParam().Numerator);
}

INSTANTIATE_TEST_SUITE_P(
    Percentages, RichViewerZoom,
    testing::Values(ZoomCase{100, 64}, ZoomCase{150, 96}, ZoomCase{200, 128}, ZoomCase{125, 80},
                    ZoomCase{75, 48},  // 48.25
                    // 32.5: a tie goes to the even neighbour, not away from zero.
                    ZoomCase{50, 32}, ZoomCase{80, 51}, ZoomCase{101, 65}, ZoomCase{1, 2},
                    // Outside 2 to 4095 the zoom is refused.
                    ZoomCase{0, std::nullopt}, ZoomCase{-100, std::nullopt}, ZoomCase{6399, 4095},
                    ZoomCase{6400, std::nullopt},
                    ZoomCase{std::numeric_limits<int32_t>::max(), std::nullopt}));

TEST(RichViewerZoomRescale, FollowsTheDpiChange) {
  EXPECT_EQ(RescaleRichViewerZoom(100, 144, 96), 150);
  EXPECT_EQ(GetRichViewerZoomNumerator(RescaleRichViewerZoom(100, 144, 96)), 96);
  EXPECT_EQ(RescaleRichViewerZoom(150, 96, 144), 100);
  EXPECT_EQ(RescaleRichViewerZoom(100, 120, 96), 125);
  EXPECT_EQ(RescaleRichViewerZoom(101, 1, 2), 51);
}

struct LinkCase {
  StringView Text;
  bool IsFolder;
  std::optional<String> Target;
};

class RichViewerLink : public testing::TestWithParam<LinkCase> {};

TEST_P(RichViewerLink, OpensAddressesFoldersAndBareHosts) {
  int asked = 0;
  const auto folder_exists = [&](StringView path) {
    ++asked;
    EXPECT_EQ(path, GetParam().Text);
    return GetParam().IsFolder;
  };
  EXPECT_EQ(GetRichViewerLinkTarget(GetParam().Text, folder_exists), GetParam().Target);
  EXPECT_LE(asked, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Links, RichViewerLink,
    testing::Values(LinkCase{u"https://example.org/a", false, u"https://example.org/a"},
                    LinkCase{u"file://server/share", false, u"file://server/share"},
                    LinkCase{u"example.org", false, u"http://example.org"},
                    LinkCase{u"mailto:someone@example.org", false,
                             u"http://mailto:someone@example.org"},
                    LinkCase{u"C:\\Program Files\\", true, u"C:\\Program Files\\"},
                    LinkCase{u"C:\\Missing\\", false, u"http://C:\\Missing\\"},
                    LinkCase{u"", true, std::nullopt}));

}  // namespace
