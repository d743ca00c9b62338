/*
 * Connects the native side to the subsystems: the constructor wires the components together with
 * callbacks, awakeFromNib registers the controller and starts the engine, and setActive and
 * setInactive switch the display link that calls drawView. Most other methods forward to a
 * component or to a free function on the context. Several components call back into the
 * controller, so a message can leave one and come back to it through here. Requests made on worker
 * threads use copies of the transport, because such threads can outlast the controller.
 */
#include "app/UntitledViewController.h"

#include "app/device/DeviceIdentity.h"
#include "app/settings/SettingsFile.h"
#include "box/LastTalker.h"
#include "box/ScreenStates.h"
#include "community/ignore/IgnoreList.h"
#include "core/AppContext.h"
#include "core/ViewTags.h"
#include "platform/audio/AudioSession.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/runloop/DisplayLink.h"
#include "platform/types/ScreenGeometry.h"
#include "server/status/QueueCounts.h"
#include "server/status/StatusLeds.h"

namespace velmora {
namespace {

// Pages are fetched off the main thread, with the bounds of a worker's request.
platform::WebServices WebServicesFor(const AppContext& context) {
    // Gathers what the chat panel and the agreement page need to fetch and draw pages. The pixel
    // scale comes from the same screen class as the engine's size in awakeFromNib, so both agree
    // on the geometry.
    const Settings& settings = context.settings;
    platform::WebServices web;
    web.http = context.platform.http;
    web.limits = WorkerLimits(settings);
    web.mainLoop = context.platform.runLoop;
    web.engine = std::make_shared<platform::WebEngine>(platform::FontFiles(settings.bundleDir),
                                                       context.platform.log);
    web.pixelsPerPoint = platform::GeometryForScreenClass(settings.screenClass).PixelsPerPoint();
    return web;
}

}  // namespace

// Members are built in the header's declaration order, and this wiring depends on it: leds_ before
// transport_, temporaryFolder_ and capture_ before playback_, webServices_ before chat_ and eula_.
// The lambdas capture this before the object is complete, so a component may store them while it
// is being constructed but must not call them yet. Those that need nothing but the context capture
// the context instead.
UntitledViewController::UntitledViewController(AppContext& context, platform::ViewTree& views,
                                               platform::Display& display,
                                               platform::AudioSession& audioSession,
                                               AppObjectCalls appObject)
    : context_(context),
      display_(display),
      audioSession_(audioSession),
      appObject_(std::move(appObject)),
      views_(views),
      leds_(std::make_shared<StatusLeds>(context)),
      transport_(context, leds_),
      dispatcher_(context, [&context] { ShowLastTalker(context); }),
      temporaryFolder_(*context.platform.log),
      capture_(context, *context.platform.media, views, *this, temporaryFolder_),
      playback_(context, *context.platform.media, views, capture_, temporaryFolder_,
                [&context] { ClearLastTalker(context); }),
      ignoreTable_(
          context, views,
          [this](platform::AlertView& alert, int index) {
              alertViewClickedButtonAtIndex(alert, index);
          },
          *this, *this),
      location_(context, context.platform.location,
                [this](const std::string& command) { FaiRichiestaAsync(command); }),
      usersMap_(context, views),
      webServices_(WebServicesFor(context)),
      chat_(context, views, webServices_,
            ChatPanelLinks{
                [this](const std::string& command) { return FaiRichiestaSync(command); },
                [this](const std::string& command) { SendOnNewThread(command); },
                [&context] { SettingsFile(context, "Scrivi"); },
                [this](platform::TextField& field) { return textFieldShouldReturn(field); },
                [this](platform::TextField& field) { textFieldDidBeginEditing(field); },
                [this](platform::TextField& field) { textFieldDidEndEditing(field); },
                [this](platform::WebView& webView) { webViewDidFinishLoad(webView); },
            }),
      eula_(context, views, webServices_,
            [this](platform::WebView& webView) { webViewDidFinishLoad(webView); }),
      socialSharing_(context, *context.platform.social) {}

// Order matters: frames stop first, so drawView cannot run on a half-destroyed controller, then
// the LEDs are cut off and the polling ends.
UntitledViewController::~UntitledViewController() {
    setInactive();
    // LED words still queued, and those the polling thread's teardown drains, go nowhere.
    leds_->Detach();
    // Ended here rather than with the other members, so the context still names this controller
    // while the polling shuts down.
    polling_.reset();
    // If another controller has registered itself since, its pointer stays in place.
    if (context_.serviceController == this) {
        context_.serviceController = nullptr;
    }
}

void UntitledViewController::awakeFromNib() {
    // Registered before the engine starts, so code that runs during the start already finds a
    // service controller in the context.
    context_.serviceController = this;
    auto geometry = platform::GeometryForScreenClass(context_.settings.screenClass);
    platform::Engine& engine = *context_.platform.engine;
    engine.SetResolutionMode(1);
    engine.InitEngine({static_cast<float>(geometry.longSide),
                       static_cast<float>(geometry.shortSide), geometry.pixelWidth,
                       geometry.pixelHeight});
    active = false;
    frameInterval = 1;
    displayLink.reset();
    // Set only after InitEngine has returned. setActive tests this flag, so an activation that
    // comes earlier creates no display link.
    EngineReady = true;
    audioSession_.Activate();
}

// Launching and a later activation event can both end up here; the active test keeps a second
// link, and with it a second drawView per refresh, from being created. frameInterval is read at
// this point, so a new value set while frames run needs setInactive and setActive to reach a link.
void UntitledViewController::setActive() {
    if (!EngineReady || active) {
        return;
    }
    displayLink = display_.CreateDisplayLink([this] { drawView(); }, frameInterval);
    active = true;
}

void UntitledViewController::setInactive() {
    if (!active) {
        return;
    }
    // The active flag is raised only after a link has been stored, which is why no null test is
    // made. Invalidate comes before the reset because dropping one shared_ptr does not stop a link
    // that someone else still holds.
    displayLink->Invalidate();
    displayLink.reset();
    active = false;
}

void UntitledViewController::drawView() {
    // Calling an empty std::function throws, so a shell set up without AppLoop simply draws
    // nothing.
    if (appObject_.AppLoop) {
        appObject_.AppLoop();
    }
}

void UntitledViewController::alertViewClickedButtonAtIndex(platform::AlertView& alert,
                                                           int buttonIndex) {
    // The tag decides who answers. The password prompt is answered from the context alone, without
    // the button index; other alerts go to the ignore table, which does receive it.
    if (alert.tag == PasswordAlertTag) {
        AnswerPasswordPrompt(context_);
        return;
    }
    ignoreTable_.alertViewClickedButtonAtIndex(alert, buttonIndex);
}

void UntitledViewController::showAlertWithTitle(const std::string& title,
                                                const std::string& message) {
    views_.showAlertWithTitle(title, message);
}

void UntitledViewController::showAlertWithEdit(const std::string& title) {
    // The click takes the same route as the ignore table's alerts, through the tag test above. The
    // callback holds a plain this, so it must not run once the controller is gone.
    views_.showAlertWithEdit(title, [this](platform::AlertView& alert, int buttonIndex) {
        alertViewClickedButtonAtIndex(alert, buttonIndex);
    });
}

void UntitledViewController::CancellaView(int tag) {
    views_.CancellaView(tag);
}

// Start-up reads the identity here, before any worker thread exists, and the transport
// sends with it from then on.
std::optional<std::string> UntitledViewController::GetUUID() {
    // The qualifier is needed: inside the class, the member of the same name hides the free
    // function.
    std::optional<std::string> uuid = velmora::GetUUID(context_);
    // The transport is written only when the identifier differs, so repeated calls with the same
    // one leave it untouched. The caller still receives the optional and can tell a missing
    // identifier apart.
    if (transport_.DeviceIdentifier() != uuid.value_or("")) {
        transport_.SetDeviceIdentifier(uuid.value_or(""));
    }
    return uuid;
}

std::string UntitledViewController::RiconosciDispositivo() {
    return velmora::RiconosciDispositivo(context_);
}

std::string UntitledViewController::FaiRichiestaSync(const std::optional<std::string>& command) {
    return transport_.FaiRichiestaSync(command);
}

void UntitledViewController::FaiRichiestaAsync(const std::optional<std::string>& command) {
    transport_.FaiRichiestaAsync(command);
}

void UntitledViewController::FaiRichiestaCallBack(const std::optional<std::string>& command) {
    transport_.FaiRichiestaCallBack(command);
}

void UntitledViewController::ControllaCallbacks() {
    // Once made, polling_ stays set until the destructor, so later calls never start a second
    // polling thread.
    if (polling_) {
        return;
    }
    // Each worker keeps its own copy of the transport, which outlives the controller.
    const RequestTransport transport = transport_;
    // The transport is copied at this moment, so GetUUID has to run earlier for the polling
    // requests to carry the identifier.
    polling_.emplace(
        context_, std::make_shared<SteadySecondsClock>(),
        PollingRequests{
            [transport](const std::string& command) { transport.FaiRichiestaAsync(command); },
            [transport](const std::string& command) { transport.FaiRichiestaCallBack(command); },
        });
    polling_->Start();
}

void UntitledViewController::EseguiCallBacks(const std::string& record) {
    dispatcher_.EseguiCallBacks(record);
}

void UntitledViewController::StatusLed(const std::string& word) {
    leds_->StatusLed(word);
}

std::string UntitledViewController::DammiNumeroCallInvio() {
    return velmora::DammiNumeroCallInvio(context_);
}

std::string UntitledViewController::DammiNumeroCallRicevi() {
    return velmora::DammiNumeroCallRicevi(context_);
}

void UntitledViewController::SendOnNewThread(const std::string& command) {
    // The lambda captures this copy and not this, so a request still under way does not touch a
    // destroyed controller. The chat panel sends through here, while location_ calls
    // FaiRichiestaAsync directly on whatever thread it is using.
    const RequestTransport transport = transport_;
    StartWorker(
        *context_.platform.log,
        [transport](const std::string& text) { transport.FaiRichiestaAsync(text); }, command);
}

// The community panels: the map and the social post fill these in.

void UntitledViewController::AggiornaAnnotazioniMappa(const std::string& usersJson) {
    // Works on the same usersMap_ that InizializzaMappa and ChiudiMappa handle, so the map's state
    // stays in one component.
    usersMap_.AggiornaAnnotazioniMappa(usersJson);
}

void UntitledViewController::AggiornaChat(const std::string& html) {
    chat_.AggiornaChat(html);
}

void UntitledViewController::AggiornaChatCallback() {
    chat_.AggiornaChatCallback();
}

void UntitledViewController::creaChatField() {
    chat_.creaChatField();
}

void UntitledViewController::creaChatPanel() {
    chat_.creaChatPanel();
}

void UntitledViewController::creaNickField() {
    chat_.creaNickField();
}

// This and the next three methods close a loop: chat_ calls them through its ChatPanelLinks, and
// they forward to chat_ again. The chat_ methods they reach must not call the matching link
// themselves, or the two would recurse without end.
bool UntitledViewController::textFieldShouldReturn(platform::TextField& textField) {
    return chat_.textFieldShouldReturn(textField);
}

void UntitledViewController::textFieldDidBeginEditing(platform::TextField& textField) {
    chat_.textFieldDidBeginEditing(textField);
}

void UntitledViewController::textFieldDidEndEditing(platform::TextField& textField) {
    chat_.textFieldDidEndEditing(textField);
}

// The agreement page's finished loads arrive here too, through the callback given to eula_, so
// chat_ must cope with a web view that is not its own.
void UntitledViewController::webViewDidFinishLoad(platform::WebView& webView) {
    chat_.webViewDidFinishLoad(webView);
}

void UntitledViewController::MostraEula() {
    eula_.MostraEula();
}

// Builds no request here; location_ sends its command through the FaiRichiestaAsync callback it
// got in the constructor.
void UntitledViewController::Locazione() {
    location_.Locazione();
}

void UntitledViewController::InizializzaMappa() {
    usersMap_.InizializzaMappa();
}

void UntitledViewController::ChiudiMappa() {
    usersMap_.ChiudiMappa();
}

void UntitledViewController::FBLogin() {
    socialSharing_.FBLogin();
}

void UntitledViewController::StartCaptureSession() {
    capture_.StartCaptureSession();
}

void UntitledViewController::StopCaptureSession() {
    capture_.StopCaptureSession();
}

void UntitledViewController::CameraToggle() {
    capture_.CameraToggle();
}

void UntitledViewController::StartVideoRec() {
    capture_.StartVideoRec();
}

void UntitledViewController::FermaRegistrazione() {
    capture_.FermaRegistrazione();
}

void UntitledViewController::CambiaRadioVolume() {
    capture_.CambiaRadioVolume();
}

// playback_ was built with capture_ and shares temporaryFolder_ with it. Both are declared
// earlier, so they are destroyed after playback_ and its references stay valid.
void UntitledViewController::RiproduciVideo(const std::vector<std::uint8_t>& movie) {
    playback_.RiproduciVideo(movie);
}

void UntitledViewController::FermaVideo() {
    playback_.FermaVideo();
}

void UntitledViewController::ReplayLastMessage() {
    playback_.ReplayLastMessage();
}

// Work on the list itself needs just the context and goes to free functions; the question and the
// table on screen belong to ignoreTable_.
void UntitledViewController::IgnoreListFile(const std::string& word) {
    velmora::IgnoreListFile(context_, word);
}

void UntitledViewController::SendIgnoreList() {
    velmora::SendIgnoreList(context_);
}

void UntitledViewController::DomandaIgnora() {
    ignoreTable_.DomandaIgnora();
}

void UntitledViewController::MostraListaIgnora() {
    ignoreTable_.MostraListaIgnora();
}

// ignoreTable_ received this controller as data source and delegate, so the table's questions come
// here and are answered by ignoreTable_. As with the chat links, its answers must not ask the
// controller the same question again.
int UntitledViewController::numberOfSectionsInTableView(platform::TableView& table) {
    return ignoreTable_.numberOfSectionsInTableView(table);
}

int UntitledViewController::tableViewNumberOfRowsInSection(platform::TableView& table,
                                                           int section) {
    return ignoreTable_.tableViewNumberOfRowsInSection(table, section);
}

float UntitledViewController::tableViewHeightForRowAtIndexPath(platform::TableView& table,
                                                               platform::IndexPath path) {
    return ignoreTable_.tableViewHeightForRowAtIndexPath(table, path);
}

platform::TableViewCell UntitledViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& table, platform::IndexPath path) {
    return ignoreTable_.tableViewCellForRowAtIndexPath(table, path);
}

void UntitledViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& table,
                                                              platform::IndexPath path) {
    ignoreTable_.tableViewDidSelectRowAtIndexPath(table, path);
}

platform::TableViewCellEditingStyle UntitledViewController::tableViewEditingStyleForRowAtIndexPath(
    platform::TableView& table, platform::IndexPath path) {
    return ignoreTable_.tableViewEditingStyleForRowAtIndexPath(table, path);
}

bool UntitledViewController::tableViewCanEditRowAtIndexPath(platform::TableView& table,
                                                            platform::IndexPath path) {
    return ignoreTable_.tableViewCanEditRowAtIndexPath(table, path);
}

void UntitledViewController::tableViewCommitEditingStyleForRowAtIndexPath(
    platform::TableView& table, platform::TableViewCellEditingStyle style,
    platform::IndexPath path) {
    // The editing style is passed on unchanged; ignoreTable_ decides what a commit does to the
    // row.
    ignoreTable_.tableViewCommitEditingStyleForRowAtIndexPath(table, style, path);
}

}  // namespace velmora
