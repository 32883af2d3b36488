#!/usr/bin/env python3
"""Draws the odds of the day as an SVG chart from the output of `replay --odds`.

usage: odds_chart.py ODDS_TXT OUT_SVG [PERFECT_ALL_TXT]

OUT_SVG is written beside itself and moved into place once whole.

Top: the win rate by hour of the day, always-play (exact, every deal) and perfect play: exact
from `replay --odds --perfect-all` when PERFECT_ALL_TXT is given, else from the sample of
ODDS_TXT with its 95 % interval. Bottom: how many passes the wins took, as a share of the wins
of each strategy. Standard library only; the SVG is written by hand.
"""
import os
import sys
from xml.sax.saxutils import escape

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import arguments  # noqa: E402

WIDTH, HEIGHT = 860, 640
LEFT, RIGHT = 70, 30
TOP_CHART = (60, 330)      # y of the top and bottom edges of the win-rate chart
PASS_CHART = (420, 590)    # the same for the passes chart
ALWAYS_COLOUR = "#1f5fa8"
PERFECT_COLOUR = "#c0501f"
GRID_COLOUR = "#d8d8d8"
HOURS = 24
FONT = 'font-family="Liberation Sans, Arial, sans-serif"'


def read_odds(path):
    """The `key value` lines, the hour lines as dicts, and the pass counts per strategy."""
    values, hours, passes = {}, {}, {"always": {}, "perfect": {}}
    with open(path, encoding="ascii") as text:
        for line in text:
            words = line.split()
            if not words:
                continue
            if words[0] == "hour":
                pairs = words[2:]
                hours[int(words[1])] = {pairs[i]: float(pairs[i + 1]) for i in range(0, len(pairs), 2)}
            elif words[0] in ("always_passes", "perfect_passes"):
                passes[words[0].split("_")[0]][int(words[1])] = int(words[2])
            elif len(words) == 2:
                values[words[0]] = words[1]
    return values, hours, passes


def text(x, y, content, size=13, anchor="middle", colour="#222", weight="normal"):
    return (f'<text x="{x:.1f}" y="{y:.1f}" {FONT} font-size="{size}" text-anchor="{anchor}" '
            f'fill="{colour}" font-weight="{weight}">{escape(content)}</text>')


def line(x1, y1, x2, y2, colour, width=1.0):
    return f'<line x1="{x1:.1f}" y1="{y1:.1f}" x2="{x2:.1f}" y2="{y2:.1f}" stroke="{colour}" stroke-width="{width}"/>'


def axes(out, chart, top_value, step, label):
    """Horizontal grid lines from 0 to top_value with their labels; returns value -> y."""
    top, bottom = chart

    def y_of(value):
        return bottom - (bottom - top) * value / top_value

    value = 0
    while value <= top_value + 1e-9:
        out.append(line(LEFT, y_of(value), WIDTH - RIGHT, y_of(value), GRID_COLOUR))
        out.append(text(LEFT - 8, y_of(value) + 4, f"{value:g} %", 11, "end"))
        value += step
    out.append(text(18, (top + bottom) / 2, label, 12, "middle").replace(
        "<text ", f'<text transform="rotate(-90 18 {(top + bottom) / 2:.1f})" '))
    return y_of


def chart(values, hours, passes, exact=None):
    """`exact`, if given, is read_odds of a perfect-all census: its perfect play replaces the
    sample's in the top chart."""
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{HEIGHT}" '
           f'viewBox="0 0 {WIDTH} {HEIGHT}">', f'<rect width="{WIDTH}" height="{HEIGHT}" fill="white"/>']
    deals = int(values["deals"])
    sample = int(values.get("perfect_sample", "0"))
    out.append(text(WIDTH / 2, 24, f"Solitario: the odds of the day's {deals:,} deals", 17, weight="bold"))

    # Win rate by hour.
    slot = (WIDTH - LEFT - RIGHT) / HOURS

    def x_of(hour):
        return LEFT + slot * (hour + 0.5)

    y_of = axes(out, TOP_CHART, 100, 20, "games won")
    for hour in range(HOURS):
        out.append(text(x_of(hour), TOP_CHART[1] + 16, str(hour), 11))
    out.append(text(WIDTH / 2, TOP_CHART[1] + 34, "hour of the day at which the game is dealt", 12))
    shown = sorted(hours)
    always = " ".join(f"{x_of(h):.1f},{y_of(hours[h]['always_win_percent']):.1f}" for h in shown)
    out.append(f'<polyline points="{always}" fill="none" stroke="{ALWAYS_COLOUR}" stroke-width="2"/>')
    for h in shown:
        out.append(f'<circle cx="{x_of(h):.1f}" cy="{y_of(hours[h]["always_win_percent"]):.1f}" r="3" fill="{ALWAYS_COLOUR}"/>')
    if exact:
        exact_values, exact_hours, _ = exact
        solved = sorted(exact_hours)
        rate = {h: exact_hours[h]["perfect_win_percent"] for h in solved}
    else:
        solved = [h for h in shown if hours[h].get("sampled", 0) > 0]
        rate = {h: hours[h]["perfect_win_percent"] for h in solved}
    perfect = " ".join(f"{x_of(h):.1f},{y_of(rate[h]):.1f}" for h in solved)
    if solved:
        out.append(f'<polyline points="{perfect}" fill="none" stroke="{PERFECT_COLOUR}" stroke-width="2"/>')
    for h in solved:
        x = x_of(h)
        if not exact:
            low, high = y_of(hours[h]["perfect_low_percent"]), y_of(hours[h]["perfect_high_percent"])
            out.append(line(x, low, x, high, PERFECT_COLOUR, 1.5))
            out.append(line(x - 4, low, x + 4, low, PERFECT_COLOUR, 1.5))
            out.append(line(x - 4, high, x + 4, high, PERFECT_COLOUR, 1.5))
        out.append(f'<circle cx="{x:.1f}" cy="{y_of(rate[h]):.1f}" r="3" fill="{PERFECT_COLOUR}"/>')
    legend_y = TOP_CHART[0] + 4
    out.append(line(LEFT + 12, legend_y, LEFT + 36, legend_y, PERFECT_COLOUR, 2))
    if exact:
        out.append(text(LEFT + 42, legend_y + 4,
                        f"perfect play (the deciding solver): {float(exact_values['perfect_win_percent']):.2f} % "
                        f"of every deal, exactly ({int(exact_values['perfect_wins']):,} won)",
                        12, "start"))
    elif sample > 0:
        out.append(text(LEFT + 42, legend_y + 4,
                        f"perfect play: {float(values['perfect_win_percent']):.2f} % "
                        f"(95 % interval {float(values['perfect_low_percent']):.2f} to "
                        f"{float(values['perfect_high_percent']):.2f} %) over {sample:,} deals drawn at random; "
                        f"bars: the interval of each hour", 12, "start"))
    out.append(line(LEFT + 12, legend_y + 20, LEFT + 36, legend_y + 20, ALWAYS_COLOUR, 2))
    out.append(text(LEFT + 42, legend_y + 24,
                    f"always play the waste card when it fits: {float(values['always_win_percent']):.2f} % "
                    f"of every deal, exactly", 12, "start"))

    # Passes the wins took.
    most = max([p for strategy in passes.values() for p in strategy] + [1])
    columns = (WIDTH - LEFT - RIGHT) / most
    shares = {name: {p: 100 * n / max(1, sum(counts.values())) for p, n in counts.items()}
              for name, counts in passes.items()}
    top_share = max([s for strategy in shares.values() for s in strategy.values()] + [1])
    step = 5 if top_share <= 30 else 10
    y_pass = axes(out, PASS_CHART, step * (int(top_share // step) + 1), step, "share of the wins")
    out.append(text(WIDTH / 2, PASS_CHART[0] - 12, "passes through the stock that the wins took "
                    "(perfect play: the shortest scripts of a sample)", 13, weight="bold"))
    bar = columns * 0.38
    for p in range(1, most + 1):
        x = LEFT + columns * (p - 1)
        for offset, name, colour in ((0.1, "always", ALWAYS_COLOUR), (0.52, "perfect", PERFECT_COLOUR)):
            share = shares[name].get(p, 0)
            if share > 0:
                y = y_pass(share)
                out.append(f'<rect x="{x + columns * offset:.1f}" y="{y:.1f}" width="{bar:.1f}" '
                           f'height="{PASS_CHART[1] - y:.1f}" fill="{colour}"/>')
        out.append(text(x + columns / 2, PASS_CHART[1] + 16, str(p), 11))
    out.append(text(WIDTH / 2, PASS_CHART[1] + 34, "passes", 12))
    out.append("</svg>")
    return "\n".join(out) + "\n"


def main():
    parser = arguments.Parser(__doc__)
    parser.add_argument("odds", metavar="ODDS_TXT", type=arguments.existing_file)
    parser.add_argument("svg", metavar="OUT_SVG")
    parser.add_argument("perfect", metavar="PERFECT_ALL_TXT", nargs="?",
                        type=arguments.existing_file)
    args = parser.parse_args()
    values, hours, passes = read_odds(args.odds)
    exact = read_odds(args.perfect) if args.perfect else None
    drawn = chart(values, hours, passes, exact)
    partial = args.svg + ".part"
    try:
        with open(partial, "w", encoding="utf-8") as svg:
            svg.write(drawn)
        os.replace(partial, args.svg)
    finally:
        if os.path.exists(partial):
            os.remove(partial)


if __name__ == "__main__":
    main()
