#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/AppObject.h"
#include "app/ShellViews.h"
#include "community/chat/ChatPanel.h"
#include "community/eula/EulaPage.h"
#include "community/ignore/IgnoreTable.h"
#include "community/location/LocationReport.h"
#include "community/map/UsersMap.h"
#include "community/social/SocialSharing.h"
#include "core/ServiceController.h"
#include "server/polling/PollingThread.h"
#include "server/polling/ReplyDispatcher.h"
#include "server/transport/RequestTransport.h"
#include "video/Capture.h"
#include "video/Playback.h"
#include "video/TemporaryFolder.h"

namespace velmora {

struct AppContext;

namespace platform {
class AudioSession;
class Display;
class DisplayLink;
}  // namespace platform

// The one native-side controller: it starts the engine and the audio session, drives
// the frames and answers every subsystem's messages by forwarding each to the component
// of its concern. Its operations keep ServiceController's thread contract; the shell's
// own calls below are main-thread ones too.
class UntitledViewController final : public ServiceController,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate {
  public:
    UntitledViewController(AppContext& context, platform::ViewTree& views,
                           platform::Display& display, platform::AudioSession& audioSession,
                           AppObjectCalls appObject);
    ~UntitledViewController() override;

    // Becomes the context's ServiceController, starts the engine on the main view and
    // the audio session; frames may start from then on.
    void awakeFromNib();
    // Starts the frame driver: one display link calling drawView every frameInterval
    // refreshes. Nothing before the engine has started or while it runs.
    void setActive();
    // Stops the frame driver; nothing when it is not running.
    void setInactive();
    // The display link's target: one frame.
    void drawView();

    // The answer of an alert that has the controller as its delegate.
    void alertViewClickedButtonAtIndex(platform::AlertView& alert, int buttonIndex);

    // ServiceController.
    void showAlertWithTitle(const std::string& title, const std::string& message) override;
    void showAlertWithEdit(const std::string& title) override;
    void CancellaView(int tag) override;
    std::optional<std::string> GetUUID() override;
    std::string RiconosciDispositivo() override;
    std::string FaiRichiestaSync(const std::optional<std::string>& command) override;
    void FaiRichiestaAsync(const std::optional<std::string>& command) override;
    void FaiRichiestaCallBack(const std::optional<std::string>& command) override;
    void ControllaCallbacks() override;
    void EseguiCallBacks(const std::string& record) override;
    void StatusLed(const std::string& word) override;
    std::string DammiNumeroCallInvio() override;
    std::string DammiNumeroCallRicevi() override;
    void RiproduciVideo(const std::vector<std::uint8_t>& movie) override;
    void AggiornaAnnotazioniMappa(const std::string& usersJson) override;
    void AggiornaChat(const std::string& html) override;
    void AggiornaChatCallback() override;
    void StartCaptureSession() override;
    void StopCaptureSession() override;
    void CameraToggle() override;
    void StartVideoRec() override;
    void FermaRegistrazione() override;
    void CambiaRadioVolume() override;
    void FermaVideo() override;
    void ReplayLastMessage() override;
    void MostraEula() override;
    void Locazione() override;
    void IgnoreListFile(const std::string& word) override;
    void SendIgnoreList() override;
    void creaChatField() override;
    void creaChatPanel() override;
    void creaNickField() override;
    void InizializzaMappa() override;
    void ChiudiMappa() override;
    void FBLogin() override;
    void DomandaIgnora() override;
    void MostraListaIgnora() override;

    // The delegate of the community's text fields and web views.
    bool textFieldShouldReturn(platform::TextField& textField);
    void textFieldDidBeginEditing(platform::TextField& textField);
    void textFieldDidEndEditing(platform::TextField& textField);
    void webViewDidFinishLoad(platform::WebView& webView);

    // The ignore table's data source and delegate.
    int numberOfSectionsInTableView(platform::TableView& table) override;
    int tableViewNumberOfRowsInSection(platform::TableView& table, int section) override;
    float tableViewHeightForRowAtIndexPath(platform::TableView& table,
                                           platform::IndexPath path) override;
    platform::TableViewCell tableViewCellForRowAtIndexPath(platform::TableView& table,
                                                           platform::IndexPath path) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& table,
                                          platform::IndexPath path) override;
    platform::TableViewCellEditingStyle tableViewEditingStyleForRowAtIndexPath(
        platform::TableView& table, platform::IndexPath path) override;
    bool tableViewCanEditRowAtIndexPath(platform::TableView& table,
                                        platform::IndexPath path) override;
    void tableViewCommitEditingStyleForRowAtIndexPath(platform::TableView& table,
                                                      platform::TableViewCellEditingStyle style,
                                                      platform::IndexPath path) override;

    // The frame driver's state.
    bool active = false;
    int frameInterval = 1;
    std::shared_ptr<platform::DisplayLink> displayLink;
    // The engine has been started; no frame runs before.
    bool EngineReady = false;

  private:
    // FaiRichiestaAsync on a new detached thread, which keeps its own copy of the
    // transport.
    void SendOnNewThread(const std::string& command);

    AppContext& context_;
    platform::Display& display_;
    platform::AudioSession& audioSession_;
    AppObjectCalls appObject_;
    ShellViews views_;
    std::shared_ptr<StatusLeds> leds_;
    RequestTransport transport_;
    ReplyDispatcher dispatcher_;
    // Made when started, so its workers send with the identifier read at start-up.
    std::optional<PollingThread> polling_;
    // The video messages.
    TemporaryFolder temporaryFolder_;
    Capture capture_;
    Playback playback_;
    IgnoreTable ignoreTable_;
    LocationReport location_;
    UsersMap usersMap_;
    // The web pages' fonts and fetching, shared by the chat panel and the agreement page.
    platform::WebServices webServices_;
    ChatPanel chat_;
    EulaPage eula_;
    SocialSharing socialSharing_;
};

}  // namespace velmora
