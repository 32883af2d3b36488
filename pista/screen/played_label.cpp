#include "pista/screen/played_label.h"

#include <string>

#include "pista/screen/display_scaling.h"

namespace solitario::pista {

namespace {

constexpr Rgb TABLE_GREEN = {0, 166, 0};
// Blocks of 4 x 4 pixels, as the piles are compared: a stroke of the font fills a good part of
// one, so a glyph changed, missing or added changes some block by far more than the limit,
// while the display's filtering, which the looks reproduce, stays well within it. Measured on
// the captured labels at 100 % to 200 %: each comes back within 1 of its own look in its worst
// block (bilinear) or 8 (bicubic), and 50 or more from every other label's.
constexpr int BLOCK = 4;
constexpr float LABEL_WORST_LIMIT = 24.0f;

}  // namespace

PlayedLabelLooks::PlayedLabelLooks(const TableArt& art, double scaleX, double scaleY)
{
    const int height = art.digits[0].height;
    box_ = {PANEL_BOX.x + LAST_CARD_AT.x, PANEL_BOX.y + LAST_CARD_AT.y, PLAYED_LABEL_ROOM, height};
    const auto lookOf = [&](const Picture* label) {
        Picture line(PLAYED_LABEL_ROOM, height, TABLE_GREEN);
        if (label) Paste(line, *label, 0, 0);
        const Picture look = DisplayedLook(line, TABLE_GREEN, box_.x, box_.y, scaleX, scaleY);
        return MeasureBlocks(look, {0, 0, look.width, look.height}, BLOCK);
    };
    looks_.emplace_back(lookOf(nullptr), 0);
    for (int index = 0; index < DECK_SIZE; ++index) {
        looks_.emplace_back(lookOf(&art.playedLabels[static_cast<std::size_t>(index)]), CardAt(index));
    }
}

Reading PlayedLabelLooks::Read(const Picture& table) const
{
    Reading reading;
    const BlockMeans seen = MeasureBlocks(table, box_, BLOCK);
    int close = 0;
    float nearest = -1;
    for (const auto& [look, code] : looks_) {
        const float worst = CompareBlocks(seen, look).worst;
        if (nearest < 0 || worst < nearest) nearest = worst;
        if (worst > LABEL_WORST_LIMIT) continue;
        ++close;
        reading.value = code;
    }
    if (close == 1) {
        reading.recognised = true;
        return reading;
    }
    reading.value = 0;
    reading.reason = close > 1 ? "the last card's label looks like more than one of the game's labels"
                               : "the last card's label is none the game writes (nearest off by " +
                                     std::to_string(static_cast<int>(nearest)) + ")";
    return reading;
}

}  // namespace solitario::pista
