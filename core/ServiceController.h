#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// The one native-side controller. Every call from the engine-side code into the native
// side is a message to it; the application implements it by forwarding each operation to
// the component of its concern (transport, capture, playback, chat, map, alerts, ...).
//
// Threads: every operation is called on the main thread, except five that are safe on
// any thread: FaiRichiestaAsync and FaiRichiestaCallBack (the polling thread's workers
// send with them), StatusLed, DammiNumeroCallInvio and DammiNumeroCallRicevi.
class ServiceController {
  public:
    virtual ~ServiceController() = default;

    // User-interface services.
    virtual void showAlertWithTitle(const std::string& title, const std::string& message) = 0;
    virtual void showAlertWithEdit(const std::string& title) = 0;
    virtual void CancellaView(int tag) = 0;

    // Device identity. Start-up reads the identifier with GetUUID, before any worker
    // thread exists; every server request carries it from then on.
    virtual std::optional<std::string> GetUUID() = 0;
    virtual std::string RiconosciDispositivo() = 0;

    // Server requests; an absent command is a std::optional without a value. Each blocks
    // its calling thread for the whole exchange. FaiRichiestaSync returns the reply
    // ("NO105" for an absent command, the empty text for a failed exchange); the other
    // two append it to ReplyQueue.
    virtual std::string FaiRichiestaSync(const std::optional<std::string>& command) = 0;
    virtual void FaiRichiestaAsync(const std::optional<std::string>& command) = 0;
    virtual void FaiRichiestaCallBack(const std::optional<std::string>& command) = 0;

    // Starts the polling thread, whose body is ControllaCallbacks; a second call does
    // nothing. The thread stops and is joined when the controller goes.
    virtual void ControllaCallbacks() = 0;
    // Acts on one pushed record.
    virtual void EseguiCallBacks(const std::string& record) = 0;

    // The LED state word, applied on the main thread in the order given.
    virtual void StatusLed(const std::string& word) = 0;
    // The lengths of UploadQueue and ReplyQueue in decimal.
    virtual std::string DammiNumeroCallInvio() = 0;
    virtual std::string DammiNumeroCallRicevi() = 0;

    // Handlers of pushed records.
    virtual void RiproduciVideo(const std::vector<std::uint8_t>& movie) = 0;
    virtual void AggiornaAnnotazioniMappa(const std::string& usersJson) = 0;
    virtual void AggiornaChat(const std::string& html) = 0;
    virtual void AggiornaChatCallback() = 0;

    // Capture and recording.
    virtual void StartCaptureSession() = 0;
    virtual void StopCaptureSession() = 0;
    virtual void CameraToggle() = 0;
    virtual void StartVideoRec() = 0;
    virtual void FermaRegistrazione() = 0;
    virtual void CambiaRadioVolume() = 0;

    // Playback and replay, besides RiproduciVideo above.
    virtual void FermaVideo() = 0;
    virtual void ReplayLastMessage() = 0;

    // The community panels the box opens and closes.
    virtual void MostraEula() = 0;
    virtual void Locazione() = 0;
    virtual void IgnoreListFile(const std::string& word) = 0;
    virtual void SendIgnoreList() = 0;
    virtual void creaChatField() = 0;
    virtual void creaChatPanel() = 0;
    virtual void creaNickField() = 0;
    virtual void InizializzaMappa() = 0;
    virtual void ChiudiMappa() = 0;
    virtual void FBLogin() = 0;
    virtual void DomandaIgnora() = 0;
    virtual void MostraListaIgnora() = 0;
};

}  // namespace velmora
