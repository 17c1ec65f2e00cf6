// Turns the program's --help text into its manual page, so the two never disagree:
//   playroom --help | man_page VERSION > playroom.6
// The options become tagged paragraphs; the other blocks of the help keep their layout, each
// under the heading its first words name.
#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

/// `text` with roff's special characters made plain.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else {
            out += c;
        }
    }
    // A line starting with a dot or a quote would be read as a request.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

std::string headingOf(const std::string& firstLine) {
    static const std::pair<const char*, const char*> kHeadings[] = {{"Screens", "SCREENS"},
                                                                    {"Script commands", "SCRIPTS"},
                                                                    {"The event log", "EVENT LOG"},
                                                                    {"Keys", "KEYS AND FILES"},
                                                                    {"Exit status", "EXIT STATUS"}};
    for (const auto& [start, heading] : kHeadings) {
        if (firstLine.rfind(start, 0) == 0) return heading;
    }
    return "NOTES";
}

}  // namespace

int main(int argc, char** argv) {
    const std::string version = argc > 1 ? argv[1] : "";
    std::vector<std::vector<std::string>> paragraphs(1);
    for (std::string line; std::getline(std::cin, line);) {
        if (line.empty()) {
            if (!paragraphs.back().empty()) paragraphs.emplace_back();
        } else {
            paragraphs.back().push_back(line);
        }
    }
    if (paragraphs.back().empty()) paragraphs.pop_back();
    if (paragraphs.empty() || paragraphs[0].size() < 2 || paragraphs[0][0].rfind("Usage: playroom", 0) != 0) {
        std::cerr << "man_page: the input is not the help of playroom\n";
        return 1;
    }
    std::ostringstream page;
    page << ".TH PLAYROOM 6 \"\" \"playroom " << version << "\" \"Games\"\n"
         << ".SH NAME\nplayroom \\- " << escaped(paragraphs[0][1]) << "\n"
         << ".SH SYNOPSIS\n.B playroom\n[\\fIOPTION\\fR]...\n"
         << ".SH DESCRIPTION\nPlayroom opens a window with a title screen, a home screen of eight doors and "
            "a\n"
            "playroom behind each door; touches, the mouse and the keys below drive it. With\n"
            "\\fB\\-\\-headless\\fR it runs without a window, on simulated time, from a script.\n";
    for (size_t p = 1; p < paragraphs.size(); ++p) {
        const std::vector<std::string>& lines = paragraphs[p];
        if (lines[0].rfind("  -", 0) == 0) {
            page << ".SH OPTIONS\n";
            // The column where the options' texts start, as their continuation lines show.
            size_t textColumn = std::string::npos;
            for (const std::string& line : lines) {
                const size_t start = line.find_first_not_of(' ');
                if (start != 2 && start != std::string::npos) textColumn = std::min(textColumn, start);
            }
            for (const std::string& line : lines) {
                const size_t start = line.find_first_not_of(' ');
                if (start == 2 && line[2] == '-') {
                    // "  --size WxH        text": the tag ends where two spaces begin, or at the
                    // text column when a long tag leaves only one ("--lock, --no-lock lock the...").
                    size_t gap = std::min(line.find("  ", start), textColumn);
                    if (gap != std::string::npos && gap >= line.size()) gap = std::string::npos;
                    while (gap != std::string::npos && gap > start && line[gap - 1] == ' ') --gap;
                    const size_t text = gap == std::string::npos ? gap : line.find_first_not_of(' ', gap);
                    page << ".TP\n.B " << escaped(line.substr(start, gap - start)) << "\n";
                    if (text != std::string::npos) page << escaped(line.substr(text)) << "\n";
                } else {
                    page << escaped(line.substr(start == std::string::npos ? line.size() : start)) << "\n";
                }
            }
            continue;
        }
        page << ".SH " << headingOf(lines[0]) << "\n.nf\n";
        for (const std::string& line : lines) page << escaped(line) << "\n";
        page << ".fi\n";
    }
    page << ".SH SEE ALSO\nThe same text: \\fBplayroom \\-\\-help\\fR.\n";
    std::cout << page.str();
    return 0;
}
