#pragma once
// The house ads: a full-screen picture and a rotating banner strip that
// advertise the maker's other games, each a link to the game's store page.
// The list of games comes from `_plistLink` and is cached with its pictures
// under CrossPromotionData/<account>/ in the data folder; a later run reads
// the cache and asks the server nothing. Games installed here, the game
// itself and entries whose store id is not a package id are left out.
//
// Downloads that fail are tried again after 2 s, then 4 s, doubling up to
// 5 minutes of game time; a success starts the wait at 2 s again. A picture
// the server will never give (a 4xx answer, a link the web client refuses,
// not a PNG, over 4096 pixels a side) leaves its entry out instead. A run
// from the cache shows the stored pictures at once, server or not; an entry
// without one is asked for once, after them, and waits for the next launch
// if the server does not give it.
//
// The panel and the banner are drawn on a surviving canvas of their own,
// above the game and below the test-ad overlay; while the panel is up it
// holds every press. Nothing here throws; trouble is a log line.
//
// Sections: settings and state; start-up and loading; the full-screen
// picture; the banner; helpers.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ads/CrossPromotionData.h"
#include "ads/IAdsProvider.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace tb {

class DataFolder;
class GameObject;
class Image;
class Sprite;

class CrossPromotionManager : public Component {
public:
    // What the on-complete callback of the full-screen picture is given.
    static constexpr const char* kCompletedText = "Cross-promotion Interstitial";
    static constexpr const char* kMarketLink = "market://details?id=";
    // Waits between tries of a failed download, in seconds of game time.
    static constexpr float kFirstRetrySeconds = 2.f, kLongestRetrySeconds = 300.f;
    // Pictures larger than this on either side are left out: a small file
    // can decode to a gigabyte.
    static constexpr int kLargestPictureSide = 4096;
    // The banner's period when the list asks for none or a negative one.
    static constexpr int kDefaultBannerRefreshSeconds = 10;

    // ---- Settings and state ----
    AdCallback _onCompleteInterstitialAdCallBack, _onFailedInterstitialAdCallBack, _onSkippedInterstitialAdCallBack;
    Ref<GameObject> interstitialADGameObject;
    Ref<Image> interstitialADImage;
    Ref<Image> _bannerADGameObject;
    std::string _plistLink;
    std::string _accountName;
    static inline Ref<CrossPromotionManager> Instance;
    std::string _crossPromotionCommonLinkPath;
    CrossPromotionData crossPromotionData;
    std::vector<std::shared_ptr<Sprite>> interstitialSprites, bannerSprites;
    std::vector<std::string> bannerStoreID, interstitialStoreID;
    int _interstitialADCounter = 0;
    int _currentInterstitialADIndex = 0;
    bool _isCrossPromotionInterstitialReady = false;
    int _bannerADCounter = 0;
    int _currentBannerADIndex = 0;
    bool _isCrossPromotionBannerReady = false;

    // Registers as Instance and builds the panel and the banner (hidden).
    void Awake() override;
    void OnDestroy() override;

    // ---- Start-up and loading ----
    // Starts LoadCrossPromotionData and reports back at once.
    void Initialize(std::function<void()> onInitialized);
    // The cache when there is one that reads, else the server. An account
    // name that is not a plain folder name leaves the channel idle.
    void LoadCrossPromotionData();
    // Walk the entries of a kind from the server, one after the other.
    void LoadCrossPromotionInterstitialADFromServer();
    void LoadCrossPromotionBannerADFromServer();
    // The list in `jsonString`, or nothing with "CrossPromotion: Exception : ..." logged.
    std::optional<CrossPromotionData> JsonConverter(std::string_view jsonString);
    // Whether the package is installed here (the game's own counts).
    bool IsAppInstalled(std::string_view bundleID);

    // ---- The full-screen picture ----
    // Shows a picture at random, quiets the game's sound and hides the
    // banner; false when the kind is not ready or holds no picture. On close
    // every source plays at the volume it has then, which is the one the
    // current scene gave it.
    bool ShowCrossPromotionInterstitialAD(AdCallback onCompleteCallBack, AdCallback onSkippedCallBack,
                                          AdCallback onFailedCallBack);
    // A press on the picture asks a grown-up (the parent gate); once they
    // pass, the store page of its game, then as a close.
    void OnCrossPromotionInterstitialADClicked();
    void OnCrossPromotionInterstitialADClosed();
    bool IsCrossPromotionInterstitialIsLoaded() const { return _isCrossPromotionInterstitialReady; }
    // Ready and holding at least one picture.
    bool HasInterstitialToShow() const { return _isCrossPromotionInterstitialReady && !interstitialSprites.empty(); }
    bool IsInterstitialOnShow() const;

    // ---- The banner ----
    // (Re)starts the rotation: a picture after 0.1 s, then a new pick every
    // bannerRefreshTime seconds. Nothing while the kind is not ready or holds
    // no picture.
    void ShowCrossPromotionBannerAD();
    void RefreshCrossPromotionBannerAD();
    // The store page of the banner's game, once a grown-up has passed the
    // parent gate.
    void OnCrossPromotionBannerClicked();
    bool IsCrossPromotionBannerIsLoaded() const { return _isCrossPromotionBannerReady; }
    bool HasBannerToShow() const { return _isCrossPromotionBannerReady && !bannerSprites.empty(); }
    void HideCrossPromotionBanner();

private:
    struct PictureKind;
    PictureKind Kind(bool banner);
    void Build();
    void LoadDataFileFromLocal();
    Routine LoadDataFileFromServer();
    Routine LoadPictures(bool banner, bool fromLocal);
    void StartPictureLoads(bool fromLocal);
    std::optional<DataFolder> Folder() const;
    // Lifts the quiet of the picture: the listener's volume as it was.
    void RestoreVolumes();
    void ClosePanel();
    // The gate passed over the picture: its store page, then as a close.
    void OpenInterstitialGame();

    std::optional<float> quietedListenerVolume_;  // set while a picture holds the game quiet
    Ref<GameObject> canvas_;
    int inputBlock_ = 0;
    bool loadStarted_ = false;
};

}  // namespace tb
