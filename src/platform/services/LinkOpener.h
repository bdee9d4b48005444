#pragma once
// Opening an outside link (privacy policy, store pages). Only http, https and
// market links are opened; anything else gets a warning and is dropped, so a
// link from settings or a download can never start something else.
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace tb {

class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    // Opens the link; false when it was refused or could not be opened.
    virtual bool Open(std::string_view url) = 0;
};

// Whether the link's scheme is http, https or market (any case), and it holds
// no control characters.
bool IsOpenableLink(std::string_view url);

namespace detail {
// Logs that the link is not opened; false.
bool RefuseLink(std::string_view url);
}  // namespace detail

// The desktop: hands the link to `xdg-open` (or another program, for tests)
// as its single argument. The program is started directly with an argument
// vector, never through a shell, and is not waited for. In a browser page the
// link opens in a new tab instead (a market link as its store page).
class DesktopLinkOpener : public LinkOpener {
public:
    explicit DesktopLinkOpener(std::string program = "xdg-open");
    ~DesktopLinkOpener() override;

    bool Open(std::string_view url) override;
    // Waits until every program started so far has finished (tests).
    void WaitForStarted();

private:
    void Reap(bool wait);

    std::string program_;
    std::vector<pid_t> started_;
};

// Headless runs and tests: records and logs each link, opens nothing.
class RecordingLinkOpener : public LinkOpener {
public:
    bool Open(std::string_view url) override;
    // Every link accepted so far, in order.
    const std::vector<std::string>& Links() const { return links_; }
    void Clear() { links_.clear(); }

private:
    std::vector<std::string> links_;
};

}  // namespace tb
