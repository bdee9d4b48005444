#pragma once
// A banner: a strip at an edge (or a corner, the centre, or a given point)
// that shows one ad at a time without covering the game. It is visible from
// its creation until hidden; a load puts an ad in it, and a visible banner
// with a fresh ad records an impression and a paid event. Events run on the
// main thread in the frame loop; a destroyed banner reports nothing more.
#include <functional>
#include <memory>
#include <string>

#include "platform/ads/AdNetwork.h"
#include "platform/ads/AdTypes.h"

namespace tb {

class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    // A banner on the current network at a named position / with its top-left
    // corner at (x, y).
    static std::shared_ptr<BannerView> Create(std::string adUnitId, AdSize size, AdPosition position);
    static std::shared_ptr<BannerView> Create(std::string adUnitId, AdSize size, int x, int y);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    // Asks for an ad; a later load replaces an answer still to come. A
    // loaded ad stays on show while the next one loads.
    void LoadAd(const AdRequest& request);
    // Shows a hidden banner again / hides it.
    void Show();
    void Hide();
    // Takes it off the screen for good and stops its events.
    void Destroy();

    const std::string& adUnitId() const { return adUnitId_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    int x() const { return x_; }
    int y() const { return y_; }
    int id() const { return id_; }
    bool loaded() const { return loaded_; }
    bool visible() const { return visible_; }
    bool destroyed() const { return destroyed_; }
    // Whether it is on the screen: loaded, visible, not destroyed.
    bool onScreen() const { return loaded_ && visible_ && !destroyed_; }
    const ResponseInfo& GetResponseInfo() const { return response_; }

    std::function<void()> onBannerAdLoaded;
    std::function<void(const AdError&)> onBannerAdLoadFailed;
    std::function<void(const AdValue&)> onAdPaid;
    std::function<void()> onAdImpressionRecorded;
    std::function<void()> onAdClicked;
    std::function<void()> onAdFullScreenContentOpened;
    std::function<void()> onAdFullScreenContentClosed;

private:
    friend class AdNetwork;
    struct Key {};

public:
    BannerView(Key, std::string adUnitId, AdSize size, AdPosition position, int x, int y);

private:
    static std::shared_ptr<BannerView> Make(std::string adUnitId, AdSize size, AdPosition position, int x, int y);
    void RecordImpressionIfDue();

    std::string adUnitId_;
    AdSize size_;
    AdPosition position_;
    int x_ = 0, y_ = 0;
    int id_ = 0;
    AdNetwork::Handle network_;
    int loadGeneration_ = 0;
    bool loaded_ = false;
    bool visible_ = true;
    bool destroyed_ = false;
    bool impressionDue_ = false;
    ResponseInfo response_;
};

}  // namespace tb
