/*
 * Gives test doubles a ServiceController whose operations have no effect and whose queries return
 * fixed values. It keeps no state, and no method here calls another, so overriding one leaves the
 * behaviour of the rest unchanged. The override on each method makes the build fail if its
 * signature drifts from the base class.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/ServiceController.h"

namespace velmora::testing {

// A controller that does nothing and answers every question empty. Test doubles derive
// from it and override only what they watch, so a new controller operation is added here
// once.
class QuietController : public ServiceController {
  public:
    void showAlertWithTitle(const std::string&, const std::string&) override {}
    void showAlertWithEdit(const std::string&) override {}
    void CancellaView(int) override {}
    // No value at all, which a caller can tell apart from an empty string.
    std::optional<std::string> GetUUID() override { return std::nullopt; }
    std::string RiconosciDispositivo() override { return {}; }
    // The reply is an empty string, returned at once.
    std::string FaiRichiestaSync(const std::optional<std::string>&) override { return {}; }
    // Nothing is sent and no reply is ever delivered; a double whose test needs an answer has to
    // produce it in its own override.
    void FaiRichiestaAsync(const std::optional<std::string>&) override {}
    void FaiRichiestaCallBack(const std::optional<std::string>&) override {}
    void ControllaCallbacks() override {}
    void EseguiCallBacks(const std::string&) override {}
    void StatusLed(const std::string&) override {}
    // The two counters answer the text 0 rather than an empty string, so they still read as
    // numbers.
    std::string DammiNumeroCallInvio() override { return "0"; }
    std::string DammiNumeroCallRicevi() override { return "0"; }
    void RiproduciVideo(const std::vector<std::uint8_t>&) override {}
    void AggiornaAnnotazioniMappa(const std::string&) override {}
    void AggiornaChat(const std::string&) override {}
    void AggiornaChatCallback() override {}
    void StartCaptureSession() override {}
    void StopCaptureSession() override {}
    void CameraToggle() override {}
    void StartVideoRec() override {}
    void FermaRegistrazione() override {}
    void CambiaRadioVolume() override {}
    void FermaVideo() override {}
    void ReplayLastMessage() override {}
    void MostraEula() override {}
    void Locazione() override {}
    void IgnoreListFile(const std::string&) override {}
    void SendIgnoreList() override {}
    void creaChatField() override {}
    void creaChatPanel() override {}
    void creaNickField() override {}
    void InizializzaMappa() override {}
    void ChiudiMappa() override {}
    void FBLogin() override {}
    void DomandaIgnora() override {}
    void MostraListaIgnora() override {}
};

}  // namespace velmora::testing
