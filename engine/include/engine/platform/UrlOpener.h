// Opening web pages in the user's browser. openUrl() passes only plain http(s) addresses of
// at most kMaxUrlBytes on to the process-wide opener; the default opener only records, so tests and headless
// runs never start a browser. The desktop program installs an XdgUrlOpener.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Longest URL openUrl passes on, in bytes; store and web links are far shorter.
constexpr size_t kMaxUrlBytes = 2048;

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    /// Shows `url` (already checked by openUrl) to the user; false (logged) when it cannot.
    virtual bool open(const std::string& url) = 0;
};

/// Starts `xdg-open URL` without a shell and without waiting for it.
class XdgUrlOpener : public UrlOpener {
public:
    /// `program` is looked up on PATH.
    explicit XdgUrlOpener(std::string program = "xdg-open");
    /// Spawns the program with the URL as its only argument; a thread reaps it when it ends.
    /// False when it could not be started.
    bool open(const std::string& url) override;

private:
    std::string program_;
};

/// Keeps the URLs instead of opening them.
class RecordingUrlOpener : public UrlOpener {
public:
    /// Appends `url` to urls().
    bool open(const std::string& url) override {
        urls_.push_back(url);
        return true;
    }
    /// Every URL given, oldest first.
    const std::vector<std::string>& urls() const { return urls_; }

private:
    std::vector<std::string> urls_;
};

/// True for "http://host..." or "https://host..." (scheme in any case) made only of printable
/// ASCII without spaces.
bool isOpenableUrl(const std::string& url);
/// Passes an openable `url` of at most kMaxUrlBytes to the opener and the listener; refuses
/// others with a log line. Returns whether the opener showed it.
bool openUrl(const std::string& url);
/// Replaces the process-wide opener; null restores a fresh RecordingUrlOpener.
void setUrlOpener(std::unique_ptr<UrlOpener> opener);
/// The process-wide opener.
UrlOpener& urlOpener();
/// Told of every URL passed on to the opener; an empty function removes it.
void setUrlOpenListener(std::function<void(const std::string& url)> listener);

}  // namespace engine
