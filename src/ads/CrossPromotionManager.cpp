/*
 * Fetches a list of promoted games, turns their pictures into sprites, and shows them full screen
 * or as a rotating banner that leads to the store. Awake builds the hidden UI; Initialize then
 * reads the list from the cache folder or the server, and one LoadPictures routine per kind fills
 * that kind's sprites and sets its ready flag. Sprites and store ids are parallel lists: the index
 * drawn for a picture also finds the id a tap opens. While a full-screen picture is up, the
 * listener volume and an input block are held, and both have to be given back however the picture
 * ends.
 */
#include "ads/CrossPromotionManager.h"

#include <algorithm>
#include <cstdint>

#include "ads/AdsManager.h"
#include "ads/ParentGate.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"
#include "platform/services/Application.h"
#include "platform/services/DataFolder.h"
#include "platform/services/SerializedString.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/web/PackageManager.h"
#include "platform/web/WebClient.h"

namespace tb {
namespace {

// The banner rotation is registered, started and cancelled by this one name, so the three calls
// must keep using the same constant.
constexpr const char* kRefreshBanner = "RefreshCrossPromotionBannerAD";
// The presence of this file in the account's folder decides whether a launch starts from the cache
// or from the server.
constexpr const char* kCacheName = "CommonLink.save";
constexpr const char* kDataFolderName = "CrossPromotionData";
// Above every canvas of the game, below the test-ad overlay (1000).
constexpr int kSortingOrder = 990;

void Exception(std::string_view text) { Log::Error("CrossPromotion: Exception : " + std::string(text)); }

// Doubles the wait up to the cap: with a cap of 60, a wait of 20 becomes 40, then 60, and stays
// there.
float NextWait(float wait) { return std::min(wait * 2.f, CrossPromotionManager::kLongestRetrySeconds); }

// One entry of either list, as the picture walk reads it.
struct Entry {
    // These are copies, so a walk that is suspended for a download does not depend on the lists in
    // crossPromotionData staying as they were.
    std::string storeID, portraitImagePath, landscapeImagePath;
};

// The interstitial and banner entries are separate types with the same member names; the template
// lets one function read both.
template <class List>
std::vector<Entry> EntriesOf(const List& list) {
    std::vector<Entry> out;
    for (const auto& e : list) out.push_back({e.storeID, e.portraitImagePath, e.landscapeImagePath});
    return out;
}

// The size a PNG says it has, read from its header before anything is
// decoded; nothing when the bytes do not open as a PNG.
std::optional<std::pair<std::uint32_t, std::uint32_t>> PngSize(const std::vector<std::uint8_t>& b) {
    static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // 24 bytes are the least that hold what is read below: 8 of signature, 4 of chunk length, 4 of
    // chunk type, 4 of width and 4 of height. The length test must come first, since the
    // comparisons index the bytes directly.
    if (b.size() < 24 || !std::equal(std::begin(kSignature), std::end(kSignature), b.begin())) return std::nullopt;
    if (b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R') return std::nullopt;
    const auto be32 = [&](std::size_t at) {
        // PNG numbers are stored with the highest byte first. The bytes 0, 0, 2, 88 make 2 * 256 +
        // 88 = 600. Each byte is widened before its shift so that the top one does not run into a
        // sign bit.
        return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 | b[at + 3];
    };
    return std::pair{be32(16), be32(20)};
}

// A picture of the whole texture with its pivot at the centre, or null with
// the reason.
std::shared_ptr<Sprite> PictureOf(const std::vector<std::uint8_t>& bytes, std::string& reason,
                                  std::shared_ptr<Texture2D>* textureOut = nullptr) {
    // The size comes from the header so that a small file claiming huge dimensions is turned away
    // before the decoder allocates memory for its pixels.
    const auto size = PngSize(bytes);
    if (!size) {
        reason = "the picture is not a PNG";
        return nullptr;
    }
    const auto [w, h] = *size;
    // The sides are compared as unsigned numbers, because a header value above the int range would
    // turn negative in an int and slip under the limit.
    if (w == 0 || h == 0 || w > std::uint32_t(CrossPromotionManager::kLargestPictureSide) ||
        h > std::uint32_t(CrossPromotionManager::kLargestPictureSide)) {
        reason = "the picture is " + std::to_string(w) + " x " + std::to_string(h) + " pixels, over " +
                 std::to_string(CrossPromotionManager::kLargestPictureSide) + " a side";
        return nullptr;
    }
    auto texture = std::make_shared<Texture2D>(1, 1);
    if (!texture->LoadImage(bytes)) {
        reason = "the PNG does not decode";
        return nullptr;
    }
    // Handed out only after a successful decode, so a caller that gets a null picture must not use
    // its texture.
    if (textureOut) *textureOut = texture;
    // The rectangle is taken from the texture after LoadImage; taken earlier it would describe the
    // 1 x 1 placeholder.
    return Sprite::Create(texture, Rect{0, 0, float(texture->width()), float(texture->height())}, {0.5f, 0.5f});
}

// Every object of this UI comes from here with its RectTransform already added; Build dereferences
// that component without a check and relies on it.
GameObject& UiObject(World& world, const char* name, Transform* parent) {
    GameObject& o = world.CreateObject(name, parent);
    o.layer = Layers::kUI;
    o.AddComponent<RectTransform>();
    return o;
}

// The log texts of one kind of picture; "{0}" texts are followed by the
// entry's index and " Loaded Successfully.".
struct KindTexts {
    // The start of the stored file's name, completed by PictureKind::FileName.
    const char* fileName;
    const char* allFromServer;
    const char* allFromLocal;
    const char* readingServer;
    const char* readingLocal;
    const char* unable;
    const char* loadedFromServer;
    const char* loadedFromLocal;
};

constexpr KindTexts kInterstitialTexts{
    "Interstitial",
    "CrossPromotion: All Interstitial AD Images Loaded From Server!",
    "CrossPromotion: All Interstitial AD Images Loaded From Local!",
    "CrossPromotion: Reading Interstitial AD Image from Server...",
    "CrossPromotion: Reading Interstitial AD Image from local...",
    "CrossPromotion: Unable to load Interstitial image from server!",
    "Image ",
    "CrossPromotion: Interstitial Image ",
};

constexpr KindTexts kBannerTexts{
    "Banner",
    "CrossPromotion: All Banner AD Images Loaded From Server!",
    "CrossPromotion: All Banner AD Images Loaded From Local!",
    "CrossPromotion: Reading Banner AD Image from Server...",
    "CrossPromotion: Reading banner AD Image from local...",
    "CrossPromotion: Unable to load banner image from server!",
    "CrossPromotion: Banner Image ",
    "CrossPromotion: Banner Image ",
};

std::string Loaded(const char* opening, int index) { return opening + std::to_string(index) + " Loaded Successfully."; }

}  // namespace

// The fields and texts of one kind of picture, so one walk serves both.
struct CrossPromotionManager::PictureKind {
    // The reference members bind to the manager's own fields, so what a walk counts, adds or marks
    // ready is seen by the show methods at once. A PictureKind must therefore not outlive its
    // manager.
    const KindTexts& texts;
    std::vector<Entry> entries;
    int& counter;
    bool& ready;
    std::vector<std::shared_ptr<Sprite>>& sprites;
    std::vector<std::string>& storeIds;

    // The index is the entry's place in the downloaded list, not in the sprite list, so skipped
    // entries do not shift the names: entry 2 of the banner list is "Banner2.png" even when entry
    // 1 was left out.
    std::string FileName(int index) const { return texts.fileName + std::to_string(index) + ".png"; }
};

// Pairs each list with its own counter, flag, sprites and ids. Mixing fields of the two kinds here
// would make a tap open another game than the one pictured.
CrossPromotionManager::PictureKind CrossPromotionManager::Kind(bool banner) {
    if (banner)
        return {kBannerTexts, EntriesOf(crossPromotionData.bannerGamesList.bannerDataList), _bannerADCounter,
                _isCrossPromotionBannerReady, bannerSprites, bannerStoreID};
    return {kInterstitialTexts, EntriesOf(crossPromotionData.interstitialGamesList.interstitialDataList),
            _interstitialADCounter, _isCrossPromotionInterstitialReady, interstitialSprites, interstitialStoreID};
}

void CrossPromotionManager::Awake() {
    Instance = this;
    // The operation is registered before any code can schedule it by name.
    RegisterOperation(kRefreshBanner, [this] { RefreshCrossPromotionBannerAD(); });
    Build();
}

void CrossPromotionManager::OnDestroy() {
    RestoreVolumes();  // a picture that goes with its manager must not leave the game silent
    // A block still held here belongs to a picture that was never closed; left in place it would
    // go on holding back the game's input.
    if (EventSystem* events = EventSystem::current(); events && inputBlock_) events->UnblockInput(inputBlock_);
    // The canvas has no parent and survives scene changes, so it does not go away together with
    // this object and has to be destroyed by hand.
    if (GameObject* canvas = canvas_.Get()) Destroy(*canvas);
    // Cleared only while it still points here, so a manager that has since taken the place keeps
    // it.
    if (Instance.Get() == this) Instance.Reset();
}

// Creates the canvas with the full-screen panel and the banner, both hidden. Without a world
// nothing is made, the references stay empty, and the show methods test them before use.
void CrossPromotionManager::Build() {
    World* world = World::Current();
    if (!world) return;
    GameObject& canvas = UiObject(*world, "CrossPromotion", nullptr);
    canvas.AddComponent<Canvas>().sortingOrder = kSortingOrder;
    // Pictures may be up while scenes change, so the canvas must not go with the scene it was made
    // in.
    world->DontDestroyOnLoad(canvas);
    canvas_ = canvas;

    GameObject& panel = UiObject(*world, "CrossPromoInterstitial", &canvas.transform());
    panel.GetComponent<RectTransform>()->Stretch();
    panel.AddComponent<Image>().color = Color(0.05f, 0.04f, 0.12f, 0.94f);

    GameObject& picture = UiObject(*world, "CrossPromoPicture", &panel.transform());
    picture.GetComponent<RectTransform>()->Stretch(60.f);
    Image& image = picture.AddComponent<Image>();
    // Promoted pictures come in varying shapes; the image keeps their proportions inside the
    // stretched area instead of distorting them.
    image.preserveAspect = true;
    picture.AddComponent<Button>().onClick.AddListener([this] { OnCrossPromotionInterstitialADClicked(); });

    // A big close button in the top corner, easy for a small finger.
    GameObject& close = UiObject(*world, "CrossPromoClose", &panel.transform());
    auto& closeRect = *close.GetComponent<RectTransform>();
    // Both anchors sit at the top right corner, so the position below is an offset from there: 110
    // units left and 110 down, on any screen size.
    closeRect.anchorMin = closeRect.anchorMax = {1.f, 1.f};
    closeRect.sizeDelta = {170.f, 170.f};
    closeRect.SetAnchoredPosition({-110.f, -110.f});
    close.AddComponent<Image>().color = Color(0.93f, 0.3f, 0.45f, 1.f);
    GameObject& mark = UiObject(*world, "CrossPromoCloseMark", &close.transform());
    mark.GetComponent<RectTransform>()->Stretch();
    Text& x = mark.AddComponent<Text>();
    x.text = "X";
    x.fontSize = 96;
    x.color = Color::White();
    x.alignment = TextAnchor::MiddleCenter;
    x.fontStyle = FontStyle::Bold;
    // The mark covers the whole close button; if it took part in hit tests it could catch the
    // press meant for the button under it.
    x.raycastTarget = false;
    close.AddComponent<Button>().onClick.AddListener([this] { OnCrossPromotionInterstitialADClosed(); });

    GameObject& banner = UiObject(*world, "CrossPromoBanner", &canvas.transform());
    auto& bannerRect = *banner.GetComponent<RectTransform>();
    // The anchors span the bottom edge, so a width delta of 0 means the full width, while the
    // height is a fixed 170 units growing upward from the pivot at the bottom.
    bannerRect.anchorMin = {0.f, 0.f};
    bannerRect.anchorMax = {1.f, 0.f};
    bannerRect.pivot = {0.5f, 0.f};
    bannerRect.sizeDelta = {0.f, 170.f};
    bannerRect.SetAnchoredPosition({0, 0});
    Image& bannerImage = banner.AddComponent<Image>();
    bannerImage.preserveAspect = true;
    banner.AddComponent<Button>().onClick.AddListener([this] { OnCrossPromotionBannerClicked(); });

    interstitialADGameObject = panel;
    interstitialADImage = image;
    _bannerADGameObject = bannerImage;
    // The panel's active state doubles as the record that a picture is on show, so it has to start
    // inactive.
    panel.SetActive(false);
    banner.SetActive(false);
}

// ---- Start-up and loading ----

void CrossPromotionManager::Initialize(std::function<void()> onInitialized) {
    // This only starts the loading. The callback below runs straight afterwards, also when the
    // load could not start, so it does not mean that any picture is ready.
    LoadCrossPromotionData();
    if (onInitialized) onInitialized();
}

std::optional<DataFolder> CrossPromotionManager::Folder() const {
    // The account name becomes one level of the path; a name that is not a plain folder name gives
    // no folder at all.
    if (!DataFolder::IsValidName(_accountName)) return std::nullopt;
    return DataFolder(DataFolder::Persistent().PathOf(kDataFolderName)).Subfolder(_accountName);
}

void CrossPromotionManager::LoadCrossPromotionData() {
    if (loadStarted_) return;  // the channel loads once per run
    const auto folder = Folder();
    if (!folder) {
        Log::Error("CrossPromotion: the account name \"" + _accountName +
                   "\" is not a plain folder name; cross promotion stays idle");
        return;
    }
    // Set only after the folder name has passed, so a call with a bad name does not use up the
    // run's one load.
    loadStarted_ = true;
    // A failure here is logged but does not stop the run: pictures can still be downloaded and
    // shown, they are just not stored.
    if (!folder->CreateFolder()) Exception("could not create the folder " + folder->Path());
    _crossPromotionCommonLinkPath = folder->PathOf(kCacheName);
    if (folder->Exists(kCacheName)) {
        Log::Info("CrossPromotion: File Found! Loading from file");
        LoadDataFileFromLocal();
    } else {
        Log::Info("CrossPromotion: No file found! Loading  from server");
        StartAsync(LoadDataFileFromServer());
    }
}

// Whatever goes wrong on the way, be it no folder, unreadable bytes, a bad wrapper or text that is
// not the list, leaves data empty and ends in the download below.
void CrossPromotionManager::LoadDataFileFromLocal() {
    std::optional<CrossPromotionData> data;
    if (const auto folder = Folder()) {
        if (const auto bytes = folder->ReadAllBytes(kCacheName)) {
            std::string reason;
            if (const auto text = SerializedString::Read(*bytes, &reason)) {
                data = JsonConverter(*text);
            } else {
                Exception(kCacheName + std::string(": ") + reason);
            }
        }
    }
    if (!data) {
        Log::Error("CrossPromotion: <color=Red>Error while opening CommonLink.plist file locally!</color>");
        StartAsync(LoadDataFileFromServer());
        return;
    }
    crossPromotionData = std::move(*data);
    // The list must be in place first, because each picture walk copies its entries when it
    // starts.
    StartPictureLoads(true);
}

// Asks for the list until a usable one arrives, waiting longer after each failure. It ends in two
// ways: with the list loaded, or at once when there is no web client.
Routine CrossPromotionManager::LoadDataFileFromServer() {
    float wait = kFirstRetrySeconds;
    for (;;) {
        Log::Info("CrossPromotion: Loading Data from server...");
        WebClient* client = WebClient::Current();
        if (!client) {
            Exception("no web client is installed; cross promotion stays idle");
            co_return;
        }
        auto request = client->GetText(_plistLink);
        // The request is owned by this routine and lives across the wait, so the plain pointer in
        // the condition stays valid.
        co_await Until([r = request.get()] { return r->done(); });
        std::optional<CrossPromotionData> data;
        if (request->succeeded()) data = JsonConverter(request->text());
        if (!data) {
            // A body that is not the list is no better than no answer: it is
            // neither used nor cached, and the list is asked for again.
            Log::Warning("CrossPromotion: Unable to Load Cross promotion! Check your URL!");
            co_await Seconds(wait);
            wait = NextWait(wait);
            continue;
        }
        crossPromotionData = std::move(*data);
        Log::Info("CrossPromotion: Data loaded in object....");
        const auto folder = Folder();
        // The text is stored as it was received, after it has parsed, so the cached run goes
        // through the same reader. A failed write costs only the cache; the pictures load all the
        // same.
        const auto bytes = SerializedString::Write(request->text());
        if (!folder || bytes.empty() || !folder->WriteAllBytes(kCacheName, bytes))
            Exception("could not write " + _crossPromotionCommonLinkPath);
        StartPictureLoads(false);
        co_return;
    }
}

// A cached run starts both walks even for empty lists, and an empty walk marks its kind ready with
// nothing to show. A fresh run starts a walk only for a list with entries.
void CrossPromotionManager::StartPictureLoads(bool fromLocal) {
    if (fromLocal) {
        StartAsync(LoadPictures(false, true));
        StartAsync(LoadPictures(true, true));
        return;
    }
    if (!crossPromotionData.interstitialGamesList.interstitialDataList.empty()) {
        Log::Info("CrossPromotion: Interstitial Data found! Loading started..");
        LoadCrossPromotionInterstitialADFromServer();
    }
    if (!crossPromotionData.bannerGamesList.bannerDataList.empty()) {
        Log::Info("CrossPromotion: Banner Data found! Loading started..");
        LoadCrossPromotionBannerADFromServer();
    }
}

void CrossPromotionManager::LoadCrossPromotionInterstitialADFromServer() { StartAsync(LoadPictures(false, false)); }
void CrossPromotionManager::LoadCrossPromotionBannerADFromServer() { StartAsync(LoadPictures(true, false)); }

// One walk over the entries of one kind. From the cache it reads the stored files first, marks the
// kind ready, then tries the unstored ones once each. From the server it marks the kind ready only
// after the last entry has been loaded or left out.
Routine CrossPromotionManager::LoadPictures(bool banner, bool fromLocal) {
    PictureKind kind = Kind(banner);
    const int count = int(kind.entries.size());
    const auto leftOut = [](int index, const std::string& why) {
        Log::Warning("CrossPromotion: Entry " + std::to_string(index) + " skipped: " + why);
    };
    // Whether an entry is one this game may show at all; a bad one is logged.
    const auto showable = [&](int index) {
        const Entry& entry = kind.entries[std::size_t(index)];
        // The id goes into a store link: only a plain package id may.
        if (!PackageManager::IsValidPackageId(entry.storeID)) {
            leftOut(index, entry.storeID.empty() ? "it has no store id" : "\"" + entry.storeID + "\" is not a package id");
            return false;
        }
        // A game that is already on the device, or this game itself, is passed over without a
        // warning because nothing is wrong with its entry.
        return !IsAppInstalled(entry.storeID) && entry.storeID != Application::Identifier();
    };
    // The id and the sprite are added together, which keeps the two lists at equal length and
    // order. With entries 0, 1 and 2 and entry 1 installed, position 1 holds entry 2's picture and
    // entry 2's id.
    const auto add = [&](int index, std::shared_ptr<Sprite> sprite, const char* loadedText) {
        kind.storeIds.push_back(kind.entries[std::size_t(index)].storeID);
        kind.sprites.push_back(std::move(sprite));
        Log::Info(Loaded(loadedText, index));
    };

    // A cached run shows every stored picture as soon as it is read, offline
    // or not: an entry with no stored picture (the server had none for it, or
    // the file went) must not hold the others back. Such entries are asked
    // for once each afterwards, and a picture that comes joins the rotation.
    std::vector<int> unstored;
    if (fromLocal) {
        const auto folder = Folder();
        for (; kind.counter < count; ++kind.counter) {
            const int index = kind.counter;
            if (!showable(index)) continue;
            const std::string file = kind.FileName(index);
            Log::Info(kind.texts.readingLocal);
            std::string reason;
            if (const auto bytes = folder ? folder->ReadAllBytes(file) : std::nullopt) {
                if (auto sprite = PictureOf(*bytes, reason)) {
                    add(index, std::move(sprite), kind.texts.loadedFromLocal);
                    continue;
                }
                Exception(file + ": " + reason + "; downloading it again");
            } else {
                Exception(file + " is missing; downloading it again");
            }
            // Both a missing file and one that does not decode end up here, so a damaged picture
            // is replaced by a new download.
            unstored.push_back(index);
        }
        Log::Info(kind.texts.allFromLocal);
        // Set before any download begins, so the stored pictures can be shown while the rest is
        // still being fetched.
        kind.ready = true;
    }

    // The server walk goes through the entries in order and waits out a busy
    // server; a cached run's unstored entries get one try each.
    float wait = kFirstRetrySeconds;
    std::size_t nextUnstored = 0;
    for (;;) {
        int index = 0;
        if (fromLocal) {
            // The kind is already marked ready at this point, so a cached run leaves without the
            // closing lines after the loop.
            if (nextUnstored >= unstored.size()) co_return;
            // The position moves on as the entry is taken, so each continue below goes to the next
            // entry. In a server run the counter moves only when done() is called, and a continue
            // without it tries the same entry again.
            index = unstored[nextUnstored++];
        } else {
            if (kind.counter >= count) break;
            index = kind.counter;
            if (!showable(index)) {
                ++kind.counter;
                continue;
            }
        }
        const Entry& entry = kind.entries[std::size_t(index)];
        Log::Info(kind.texts.readingServer);
        // The shape is chosen from the screen at the time of the download, and only that picture
        // is stored. 1080 x 1920 takes the portrait link; a square screen takes the landscape one.
        const bool portrait = Screen::Width() < Screen::Height();
        const std::string& link = portrait ? entry.portraitImagePath : entry.landscapeImagePath;
        // Either way the entry is done with: loaded or left out.
        const auto done = [&] {
            if (!fromLocal) ++kind.counter;
        };
        if (!IsFetchableUrl(link)) {
            leftOut(index, "the picture link is not one the game fetches");
            done();
            continue;
        }
        WebClient* client = WebClient::Current();
        if (!client) {
            Exception("no web client is installed");
            if (!fromLocal) co_return;
            continue;
        }
        auto request = client->GetImage(link);
        co_await Until([r = request.get()] { return r->done(); });
        if (!request->succeeded()) {
            // A refusal such as 404 concerns this link and is not expected to pass with waiting,
            // so the entry is dropped rather than holding up those behind it.
            if (request->statusCode() >= 400 && request->statusCode() < 500) {
                leftOut(index, "the server answered HTTP " + std::to_string(request->statusCode()));
                done();
                continue;
            }
            // An answer that came but is no picture, or is over the size
            // cap, will be the same next time.
            if (request->statusCode() >= 200 && request->statusCode() < 300) {
                leftOut(index, request->error());
                done();
                continue;
            }
            Log::Warning(kind.texts.unable);
            if (fromLocal) continue;  // the stored pictures show; the next launch asks again
            // What is left, such as a 503 or no connection, may pass. The counter has not moved,
            // so the same entry is asked for again after the wait.
            co_await Seconds(wait);
            wait = NextWait(wait);
            continue;
        }
        // The server has answered, so the next failure starts again from the short wait.
        wait = kFirstRetrySeconds;
        std::shared_ptr<Texture2D> texture;
        std::string reason;
        auto sprite = PictureOf(request->bytes(), reason, &texture);
        if (!sprite) {
            leftOut(index, reason);
            done();
            continue;
        }
        const std::string file = kind.FileName(index);
        const auto folder = Folder();
        // The file is encoded anew from the decoded texture, so the next launch reads back a
        // picture that has already passed the size and decode checks. A failed write is logged and
        // the sprite is still used in this run.
        if (!folder || !folder->WriteAllBytes(file, texture->EncodeToPNG())) Exception("could not write " + file);
        add(index, std::move(sprite), kind.texts.loadedFromServer);
        done();
    }
    Log::Info(kind.texts.allFromServer);
    kind.ready = true;
}

std::optional<CrossPromotionData> CrossPromotionManager::JsonConverter(std::string_view jsonString) {
    std::string error;
    auto data = CrossPromotionData::FromJson(jsonString, &error);
    // The reason is logged here, so callers only need to test for an empty result.
    if (!data) Exception(error);
    return data;
}

bool CrossPromotionManager::IsAppInstalled(std::string_view bundleID) {
    // An id that is not a plain package id counts as not installed and never reaches the device
    // query.
    if (!PackageManager::IsValidPackageId(bundleID)) {
        Exception("not a package id , ID:" + std::string(bundleID));
        return false;
    }
    return PackageManager::Device().IsInstalled(bundleID);
}

// ---- The full-screen picture ----

bool CrossPromotionManager::IsInterstitialOnShow() const {
    const GameObject* panel = interstitialADGameObject.Get();
    return panel && panel->activeSelf();
}

bool CrossPromotionManager::ShowCrossPromotionInterstitialAD(AdCallback onCompleteCallBack,
                                                             AdCallback onSkippedCallBack,
                                                             AdCallback onFailedCallBack) {
    if (!_isCrossPromotionInterstitialReady) {
        Log::Info("CrossPromotion: CrossPromotion Interstitial is not ready yet!");
        return false;
    }
    GameObject* panel = interstitialADGameObject.Get();
    Image* image = interstitialADImage.Get();
    // Every entry left out: nothing to pick from, so nothing shows.
    if (interstitialSprites.empty() || !panel || !image || IsInterstitialOnShow()) return false;
    // The callbacks are stored only after all the refusals above, so a request made while a
    // picture is up cannot replace the callbacks of that picture.
    _onCompleteInterstitialAdCallBack = std::move(onCompleteCallBack);
    _onSkippedInterstitialAdCallBack = std::move(onSkippedCallBack);
    _onFailedInterstitialAdCallBack = std::move(onFailedCallBack);
    // The whole game goes quiet through the listener, not source by source:
    // a scene that starts while the picture is up (the menu after the loading
    // screen) sets its own levels, and those are what play once it closes.
    if (!quietedListenerVolume_) quietedListenerVolume_ = AudioListener::volume();
    AudioListener::SetVolume(0);
    _currentInterstitialADIndex = Random::Range(0, int(interstitialSprites.size()));
    panel->SetActive(true);
    image->sprite = interstitialSprites[std::size_t(_currentInterstitialADIndex)];
    image->preserveAspect = true;
    // The handle is kept because it is what lifts the block again; 0 stands for no block held.
    if (EventSystem* events = EventSystem::current()) inputBlock_ = events->BlockInput(panel);
    // The rotation stops while the picture is up; closing the picture asks for the banner again
    // through the facade.
    HideCrossPromotionBanner();
    return true;
}

void CrossPromotionManager::RestoreVolumes() {
    // With nothing held this does nothing, so it can be called on every way out. A level of 0.8
    // kept at the start comes back once, and a later call does not overwrite a volume set since.
    if (!quietedListenerVolume_) return;
    AudioListener::SetVolume(*quietedListenerVolume_);
    quietedListenerVolume_.reset();
}

void CrossPromotionManager::ClosePanel() {
    if (GameObject* panel = interstitialADGameObject.Get()) panel->SetActive(false);
    if (EventSystem* events = EventSystem::current(); events && inputBlock_) events->UnblockInput(inputBlock_);
    // Forgetting the handle keeps OnDestroy from lifting the same block a second time.
    inputBlock_ = 0;
}

void CrossPromotionManager::OnCrossPromotionInterstitialADClicked() {
    if (!IsInterstitialOnShow()) return;
    // The store page leaves the game: a grown-up says yes first, over the
    // picture, which stays until then (closing the gate goes back to it).
    Ref<CrossPromotionManager> self = this;
    // The answer comes later, when the manager may be gone or the picture closed, so both are
    // checked again before the store opens.
    ParentGate::Ask([self] {
        if (CrossPromotionManager* m = self.Get(); m && m->IsInterstitialOnShow()) m->OpenInterstitialGame();
    });
}

void CrossPromotionManager::OpenInterstitialGame() {
    RestoreVolumes();
    if (_currentInterstitialADIndex >= 0 && std::size_t(_currentInterstitialADIndex) < interstitialStoreID.size())
        Application::OpenURL(kMarketLink + interstitialStoreID[std::size_t(_currentInterstitialADIndex)]);
    // The callbacks are taken out and cleared before the call, and the panel is closed too, so a
    // callback that shows another picture does not have its new callbacks wiped. The skipped and
    // failed ones are dropped without being called.
    AdCallback onComplete = std::move(_onCompleteInterstitialAdCallBack);
    _onCompleteInterstitialAdCallBack = _onSkippedInterstitialAdCallBack = _onFailedInterstitialAdCallBack = {};
    ClosePanel();
    if (onComplete) onComplete(kCompletedText);
    if (AdsManager* ads = AdsManager::Instance.Get()) ads->ShowBanner();
}

void CrossPromotionManager::OnCrossPromotionInterstitialADClosed() {
    if (!IsInterstitialOnShow()) return;
    AdCallback onComplete = std::move(_onCompleteInterstitialAdCallBack);
    _onCompleteInterstitialAdCallBack = _onSkippedInterstitialAdCallBack = _onFailedInterstitialAdCallBack = {};
    // Unlike after a tap, the callback runs while the panel is still up, so a picture requested
    // from inside it is refused.
    if (onComplete) onComplete(kCompletedText);
    RestoreVolumes();
    ClosePanel();
    Log::Info("CrossPromotion: Closing interstitial AD CP");
    if (Camera* camera = Camera::main())
        if (auto* listener = camera->gameObject().GetComponent<AudioListener>()) listener->SetEnabled(true);
    // Showing the picture hid the banner. Asking the facade, not this class, keeps the account and
    // provider checks in force.
    if (AdsManager* ads = AdsManager::Instance.Get()) ads->ShowBanner();
}

// ---- The banner ----

void CrossPromotionManager::ShowCrossPromotionBannerAD() {
    if (!HasBannerToShow()) return;
    int period = crossPromotionData.bannerGamesList.bannerRefreshTime;
    if (period <= 0) {
        Log::Warning("CrossPromotion: bannerRefreshTime " + std::to_string(period) + " s would change the banner every frame; using " +
                     std::to_string(kDefaultBannerRefreshSeconds) + " s");
        // The corrected period is written back into the list, so the warning comes once and not at
        // every request.
        period = crossPromotionData.bannerGamesList.bannerRefreshTime = kDefaultBannerRefreshSeconds;
    }
    // One rotation at a time, however often the banner is asked for.
    CancelInvoke(kRefreshBanner);
    // The first picture comes after 0.1 seconds and then one each period: with 10 seconds that is
    // at 0.1, 10.1, 20.1 and so on.
    InvokeRepeating(kRefreshBanner, 0.1f, float(period));
}

void CrossPromotionManager::RefreshCrossPromotionBannerAD() {
    Image* banner = _bannerADGameObject.Get();
    // Checked at every turn, since the banner object can be gone by the time a scheduled refresh
    // runs.
    if (!HasBannerToShow() || !banner) return;
    banner->gameObject().SetActive(false);
    // The index is kept for the tap handler, which opens the store id at the same position. The
    // draw does not exclude the current picture, so the same one can come twice in a row.
    _currentBannerADIndex = Random::Range(0, int(bannerSprites.size()));
    banner->sprite = bannerSprites[std::size_t(_currentBannerADIndex)];
    banner->gameObject().SetActive(true);
}

void CrossPromotionManager::OnCrossPromotionBannerClicked() {
    // A tap with no valid index, or one past the ids, opens nothing.
    if (_currentBannerADIndex < 0 || std::size_t(_currentBannerADIndex) >= bannerStoreID.size()) return;
    const std::string& id = bannerStoreID[std::size_t(_currentBannerADIndex)];
    Log::Info(id);
    ParentGate::OpenLink(kMarketLink + id);
}

void CrossPromotionManager::HideCrossPromotionBanner() {
    // The rotation has to be cancelled as well, because its next turn would switch the banner on
    // again.
    CancelInvoke(kRefreshBanner);
    if (Image* banner = _bannerADGameObject.Get()) banner->gameObject().SetActive(false);
}

}  // namespace tb
