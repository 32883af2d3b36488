#include "ui/dialog_template.h"

#include <cstdint>

namespace solitario {

namespace {

constexpr WORD TEMPLATE_VERSION = 1;
constexpr WORD EXTENDED_SIGNATURE = 0xFFFF;
constexpr DWORD MAIN_WINDOW_EX_STYLE = WS_EX_CONTROLPARENT;
// Created hidden: the modal run shows the window once the first game is drawn.
constexpr DWORD MAIN_WINDOW_STYLE = WS_POPUP | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU |
                                    WS_THICKFRAME | WS_MINIMIZEBOX | DS_CENTER | DS_MODALFRAME |
                                    DS_SETFONT | DS_NOFAILCREATE | DS_3DLOOK;
static_assert(MAIN_WINDOW_STYLE == 0x84CE08D4);
static_assert((MAIN_WINDOW_STYLE | WS_VISIBLE) == 0x94CE08D4);
constexpr short MAIN_WINDOW_X = 70;
constexpr short MAIN_WINDOW_Y = 70;
constexpr short MAIN_WINDOW_WIDTH = 498;
constexpr short MAIN_WINDOW_HEIGHT = 286;
constexpr WORD FONT_POINTS = 8;
constexpr WORD FONT_WEIGHT = FW_NORMAL;

// DLGTEMPLATEEX has variable-length fields, so it is written field by field into WORDs.
struct TemplateWriter {
    WORD* at;
    void Word(WORD value) { *at++ = value; }
    void Dword(DWORD value)
    {
        Word(LOWORD(value));
        Word(HIWORD(value));
    }
    void Text(const wchar_t* text)
    {
        do {
            Word(static_cast<WORD>(*text));
        } while (*text++ != L'\0');
    }
};

struct alignas(DWORD) TemplateBuffer {
    WORD words[64];
};

TemplateBuffer Build()
{
    TemplateBuffer buffer{};
    TemplateWriter out{buffer.words};
    out.Word(TEMPLATE_VERSION);
    out.Word(EXTENDED_SIGNATURE);
    out.Dword(0);  // help id
    out.Dword(MAIN_WINDOW_EX_STYLE);
    out.Dword(MAIN_WINDOW_STYLE);
    out.Word(0);  // no controls: the surfaces are created one by one afterwards
    out.Word(static_cast<WORD>(MAIN_WINDOW_X));
    out.Word(static_cast<WORD>(MAIN_WINDOW_Y));
    out.Word(static_cast<WORD>(MAIN_WINDOW_WIDTH));
    out.Word(static_cast<WORD>(MAIN_WINDOW_HEIGHT));
    out.Word(0);  // no menu
    out.Word(0);  // the system dialog class
    out.Text(L" ");
    out.Word(FONT_POINTS);
    out.Word(FONT_WEIGHT);
    out.Word(MAKEWORD(FALSE, ANSI_CHARSET));  // italic, character set
    out.Text(L"MS Sans Serif");
    return buffer;
}

const TemplateBuffer mainWindowTemplate = Build();

}  // namespace

const DLGTEMPLATE* MainWindowTemplate()
{
    return reinterpret_cast<const DLGTEMPLATE*>(mainWindowTemplate.words);
}

}  // namespace solitario
