#include "pista/screen/panel_text.h"

#include <algorithm>
#include <string>
#include <vector>

#include "pista/screen/display_scaling.h"
#include "pista/screen/picture_match.h"

namespace solitario::pista {

namespace {

constexpr Rgb TABLE_GREEN = {0, 166, 0};
// Mean levels by which a glyph may differ from its look and still be that glyph: the display's
// filtering, which the look reproduces for bilinear scaling, may differ a little; another glyph
// differs by whole strokes.
constexpr float GLYPH_LIMIT = 14.0f;
// The best glyph must be this many times nearer than the next: two glyphs alike are no reading.
constexpr float GLYPH_MARGIN = 2.0f;
// After a text, a channel this far from the green is a mark that should not be there.
constexpr int INK_LEVEL = 48;

std::string At(Box box)
{
    return "(" + std::to_string(box.x) + ", " + std::to_string(box.y) + ")";
}

// A line of text on the panel: the glyphs read so far on the green, the rest green.
class Line {
public:
    Line(Box box, double scaleX, double scaleY)
        : box_(box), scaleX_(scaleX), scaleY_(scaleY), picture_(box.width, box.height, TABLE_GREEN)
    {
    }

    int Used() const { return used_; }
    void Skip(int width) { used_ += width; }
    void Add(const Picture& glyph)
    {
        Paste(picture_, glyph, used_, 0);
        used_ += glyph.width;
    }

    // How far `glyph`, written next, is from what the table shows in its cell.
    float Difference(const Picture& table, const Picture& glyph) const
    {
        Picture trial = picture_;
        Paste(trial, glyph, used_, 0);
        // A cell's look depends on its neighbours a pixel away: those on the left are the glyphs
        // read, those on the right are taken as green.
        const int from = std::max(0, used_ - 1);
        const int width = std::min(trial.width - from, glyph.width + 2);
        const Picture look = DisplayedLook(Crop(trial, from, 0, width, trial.height), TABLE_GREEN,
                                           box_.x + from, box_.y, scaleX_, scaleY_);
        return MeanPixelDifference(table, {box_.x + used_, box_.y, glyph.width, glyph.height},
                                   Crop(look, used_ - from, 0, glyph.width, glyph.height));
    }

    // Nothing but green after what has been read and one more cell of `cell` pixels.
    bool CleanAfter(const Picture& table, int cell) const
    {
        const Box rest{box_.x + used_ + cell, box_.y, box_.width - used_ - cell, box_.height};
        return rest.width <= 0 || LargestDifferenceFrom(table, rest, TABLE_GREEN) <= INK_LEVEL;
    }

private:
    Box box_;
    double scaleX_, scaleY_;
    Picture picture_;
    int used_ = 0;
};

struct Choice {
    int best = -1;
    float bestDifference = 0;
    float secondDifference = 0;

    bool Clear() const
    {
        return bestDifference <= GLYPH_LIMIT && bestDifference * GLYPH_MARGIN <= secondDifference;
    }
};

Choice Nearest(const std::vector<float>& differences)
{
    Choice choice;
    for (std::size_t i = 0; i < differences.size(); ++i) {
        if (choice.best < 0 || differences[i] < choice.bestDifference) {
            choice.best = static_cast<int>(i);
            choice.bestDifference = differences[i];
        }
    }
    choice.secondDifference = -1;
    for (std::size_t i = 0; i < differences.size(); ++i) {
        if (static_cast<int>(i) == choice.best) continue;
        if (choice.secondDifference < 0 || differences[i] < choice.secondDifference) {
            choice.secondDifference = differences[i];
        }
    }
    return choice;
}

}  // namespace

Reading ReadNumber(const Picture& table, const TableArt& art, PanelPoint at, double scaleX, double scaleY)
{
    Reading reading;
    const Picture& anyDigit = art.digits[0];
    const Box box{PANEL_BOX.x + at.x, PANEL_BOX.y + at.y, NUMBER_ROOM, anyDigit.height};
    Line line(box, scaleX, scaleY);
    line.Skip(art.blankWidth);
    // The blank after the number reads as the end.
    const Picture blank(anyDigit.width, anyDigit.height, TABLE_GREEN);
    constexpr int END = DIGIT_COUNT;
    int digits = 0;
    for (;;) {
        if (line.Used() + anyDigit.width > box.width) {
            reading.reason = "the number at " + At(box) + " runs on past its room";
            return reading;
        }
        std::vector<float> differences;
        for (const Picture& digit : art.digits) differences.push_back(line.Difference(table, digit));
        differences.push_back(line.Difference(table, blank));
        const Choice choice = Nearest(differences);
        if (!choice.Clear()) {
            reading.reason = "the number at " + At(box) +
                             " shows a mark that is no digit of the game's font, " +
                             std::to_string(line.Used()) + " pixels in";
            return reading;
        }
        if (choice.best == END) break;
        if (digits == MOST_DIGITS) {
            reading.reason = "the number at " + At(box) + " has more digits than the game writes";
            return reading;
        }
        reading.value = reading.value * 10 + choice.best;
        line.Add(art.digits[static_cast<std::size_t>(choice.best)]);
        ++digits;
    }
    if (digits == 0) {
        reading.reason = "no number at " + At(box);
        return reading;
    }
    if (!line.CleanAfter(table, blank.width)) {
        reading.reason = "marks follow the number at " + At(box);
        return reading;
    }
    reading.recognised = true;
    return reading;
}

Reading ReadSavedWord(const Picture& table, const TableArt& art, double scaleX, double scaleY)
{
    Reading reading;
    const Box box{PANEL_BOX.x + SAVED_WORD_AT.x, PANEL_BOX.y + SAVED_WORD_AT.y, SAVED_WORD_ROOM,
                  art.savedNo.height};
    // Both words compared over the wider one's cell, so that a shorter word is not read where a
    // longer one stands.
    const int cell = std::max(art.savedYes.width, art.savedNo.width);
    const Picture* words[] = {&art.savedNo, &art.savedYes};  // by value: 0 "No", 1 "Si"
    std::vector<float> differences;
    for (const Picture* word : words) {
        Picture wide(cell, box.height, TABLE_GREEN);
        Paste(wide, *word, 0, 0);
        differences.push_back(Line(box, scaleX, scaleY).Difference(table, wide));
    }
    // Nothing written at all is the third choice.
    differences.push_back(
        Line(box, scaleX, scaleY).Difference(table, Picture(cell, box.height, TABLE_GREEN)));
    const Choice choice = Nearest(differences);
    if (!choice.Clear() || choice.best == 2) {
        reading.reason = "the saved pass's place at " + At(box) + " shows neither \"Si\" nor \"No\"";
        return reading;
    }
    Line after(box, scaleX, scaleY);
    if (!after.CleanAfter(table, cell)) {
        reading.reason = "marks follow the saved pass's word at " + At(box);
        return reading;
    }
    reading.value = choice.best;
    reading.recognised = true;
    return reading;
}

}  // namespace solitario::pista
