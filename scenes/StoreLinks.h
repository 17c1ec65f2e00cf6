// The more-apps page's content: for each link choice its store URL, the app's title and its
// icon picture, read from "adscene/links.txt" in the content pack.
#pragma once

#include <array>
#include <string>

struct StoreLink {
    std::string url;
    std::string title;
    std::string icon;  // content-relative picture
};

/// Index = link choice: 0 the featured app, 1 the right tile, 2 the studio's listing (middle
/// tile), 3 the left tile.
using StoreLinks = std::array<StoreLink, 4>;

/// Parses lines "choice|url|title|icon" ('#' comments, blank lines, CRLF and a leading byte
/// order mark allowed); the icon is a relative path without "..". A bad line is logged
/// (control bytes escaped) and skipped, a choice without a line stays empty.
StoreLinks parseStoreLinks(const std::string& text);
/// Reads the links file of the content pack; a missing file logs and gives empty links, and a
/// choice whose icon resolves outside the content root (through a symbolic link) is logged and
/// left empty.
StoreLinks loadStoreLinks();
