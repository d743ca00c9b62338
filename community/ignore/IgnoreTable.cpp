/*
 * Shows the question whether to ignore the last talker, and a table of the ignored users under a
 * bar with a "Done" button. A yes goes to IgnoreLastTalker, which changes the context's
 * IgnoreList. The table keeps no copy of that list: row counts and cells are read from it at each
 * callback, so a deletion must change the list first, then the table, and last send the result.
 * Both views are found again by their tags when they are closed or this object goes away.
 */
#include "community/ignore/IgnoreTable.h"

#include "community/ignore/IgnoreList.h"
#include "core/DeviceClass.h"
#include "core/ServiceController.h"
#include "core/ViewTags.h"
#include "platform/engine/WriteFolder.h"
#include "platform/image/ImageDecoder.h"
#include "platform/log/Log.h"
#include "platform/views/NavigationBar.h"

namespace velmora {
namespace {

constexpr const char* kRowImage = "ign_list.png";
constexpr platform::Colour kBarTint{153, 0, 0, 255};
constexpr platform::Colour kDarkGrey{85, 85, 85, 255};

}  // namespace

// The data source and delegate are held by reference and handed to the table as plain pointers, so
// they must outlive it.
IgnoreTable::IgnoreTable(AppContext& context, platform::ViewTree& views,
                         AlertDelegate alertDelegate, platform::TableViewDataSource& dataSource,
                         platform::TableViewDelegate& delegate)
    : context_(context),
      views_(views),
      alertDelegate_(std::move(alertDelegate)),
      dataSource_(dataSource),
      delegate_(delegate) {}

IgnoreTable::~IgnoreTable() {
    // The table calls back into the controller and the bar's button into this object.
    for (int tag : {IgnoreTableTag, IgnoreBarTag}) {
        // A table or bar that was closed earlier is simply not found and is passed over.
        if (platform::View* view = views_.ViewWithTag(tag)) {
            views_.RemoveView(*view);
        }
    }
}

bool IgnoreTable::OnPhone() const {
    return IsPhoneModel(context_.DeviceInfo.model);
}

void IgnoreTable::DomandaIgnora() {
    auto alert = std::make_shared<platform::AlertView>(
        "Velmora", "ARE YOU SURE TO IGNORE:\n" + context_.AppState.talkerName, std::string("NO"),
        std::vector<std::string>{"YES"});
    alert->tag = IgnoreAlertTag;
    alert->clickedButton = alertDelegate_;
    views_.ShowAlert(std::move(alert));
}

// Index 0 is "NO". The tag test matters because the controller may pass on the answers to its
// other alerts too.
void IgnoreTable::alertViewClickedButtonAtIndex(platform::AlertView& alert, int buttonIndex) {
    if (alert.tag == IgnoreAlertTag && buttonIndex != 0) {
        IgnoreLastTalker(context_);
    }
}

void IgnoreTable::MostraListaIgnora() {
    const bool phone = OnPhone();
    // The bar takes the top 32 points and the table starts right below it: 32 + 288 reaches 320 on
    // a phone, 32 + 736 reaches 768 elsewhere.
    const float width = phone ? static_cast<float>(context_.AppState.screenLong) : 1024;

    auto table = std::make_shared<platform::TableView>(
        platform::Rect{0, 32, width, phone ? 288.0f : 736.0f}, platform::TableViewStyle::Grouped);
    table->tag = IgnoreTableTag;
    table->dataSource = &dataSource_;
    table->delegate = &delegate_;
    views_.MainView().AddSubview(std::move(table));

    auto bar = std::make_shared<platform::NavigationBar>(platform::Rect{0, 0, width, 32});
    bar->barStyle = platform::BarStyle::Black;
    bar->tintColour = kBarTint;
    bar->tag = IgnoreBarTag;
    // The button's action holds this object's address, so the bar must not stay on screen after
    // the object is gone.
    platform::BarButtonItem done{"Done", platform::BarButtonItemStyle::Bordered,
                                 [this] { ChiudiListaIgnora(); }};
    bar->PushNavigationItem({"IGNORED USER LIST", std::move(done)}, false);
    views_.MainView().AddSubview(std::move(bar));
}

void IgnoreTable::ChiudiListaIgnora() {
    context_.serviceController->CancellaView(IgnoreTableTag);
    context_.serviceController->CancellaView(IgnoreBarTag);
}

int IgnoreTable::numberOfSectionsInTableView(platform::TableView&) {
    return 1;
}

// The section is ignored because there is just one; a table with another tag gets no rows.
int IgnoreTable::tableViewNumberOfRowsInSection(platform::TableView& table, int) {
    return table.tag == IgnoreTableTag ? static_cast<int>(context_.IgnoreList.size()) : 0;
}

float IgnoreTable::tableViewHeightForRowAtIndexPath(platform::TableView&, platform::IndexPath) {
    return OnPhone() ? 40 : 60;
}

// Builds a new cell for each call, with text sizes and picture scale chosen for phone or tablet.
platform::TableViewCell IgnoreTable::tableViewCellForRowAtIndexPath(platform::TableView&,
                                                                    platform::IndexPath path) {
    const bool phone = OnPhone();
    platform::TableViewCell cell;
    cell.style = platform::TableViewCellStyle::Subtitle;
    cell.shouldIndentWhileEditing = false;
    cell.textLabel.fontSize = phone ? 12 : 24;
    cell.detailTextLabel.fontSize = phone ? 8 : 14;
    cell.detailTextLabel.textColour = kDarkGrey;
    // A row outside the list gives a cell with the picture but no text, instead of reading past
    // the end.
    if (path.row >= 0 && path.row < static_cast<int>(context_.IgnoreList.size())) {
        const IgnoredUser& user = context_.IgnoreList[static_cast<std::size_t>(path.row)];
        cell.textLabel.text = user.name;
        cell.detailTextLabel.text = "You added this user to ignore list in : " + user.date;
    }
    cell.imageView.image = RowImage();
    cell.imageView.cornerRadius = 5;
    cell.imageView.borderWidth = 1.5f;
    cell.imageView.borderColour = platform::Colour::Clear();
    cell.imageView.backgroundColour = platform::Colour::Clear();
    cell.imageView.scale = phone ? 0.4f : 0.75f;
    return cell;
}

void IgnoreTable::tableViewDidSelectRowAtIndexPath(platform::TableView& table,
                                                   platform::IndexPath path) {
    table.SelectRowAtIndexPath(path, true, platform::TableViewScrollPosition::None);
}

platform::TableViewCellEditingStyle IgnoreTable::tableViewEditingStyleForRowAtIndexPath(
    platform::TableView&, platform::IndexPath) {
    return platform::TableViewCellEditingStyle::Delete;
}

bool IgnoreTable::tableViewCanEditRowAtIndexPath(platform::TableView&, platform::IndexPath) {
    return true;
}

void IgnoreTable::tableViewCommitEditingStyleForRowAtIndexPath(
    platform::TableView& table, platform::TableViewCellEditingStyle style,
    platform::IndexPath path) {
    // Checked before anything changes, because erasing at an index outside the list is undefined
    // behaviour.
    if (style != platform::TableViewCellEditingStyle::Delete || path.row < 0 ||
        path.row >= static_cast<int>(context_.IgnoreList.size())) {
        return;
    }
    // Erased before the table drops its row, so that a row count asked for during the deletion
    // already fits. With three entries, deleting row 1 moves the last one to row 1 and the count
    // becomes 2.
    context_.IgnoreList.erase(context_.IgnoreList.begin() + path.row);
    table.DeleteRowsAtIndexPaths({path}, platform::TableViewRowAnimation::Fade);
    // Writes the shortened list to the file as well, and holds this thread until the exchange is
    // over.
    SendIgnoreList(context_);
}

// Each cell asks for the picture, so the result is kept and all cells share one decoded frame.
std::shared_ptr<const platform::VideoFrame> IgnoreTable::RowImage() {
    if (rowImageRead_) {
        return rowImage_;
    }
    // Set before the attempt, so a failure is remembered too: later cells neither read the file
    // nor write to the log again.
    rowImageRead_ = true;
    const std::string path = context_.settings.bundleDir + "/" + kRowImage;
    // With no bundle folder the path would start at the file system's root, so nothing is read.
    if (!context_.settings.bundleDir.empty()) {
        platform::FileContents file = platform::ReadEngineFile(path);
        if (file.Read()) {
            rowImage_ = platform::DecodeImage(file.bytes);
        }
    }
    // One message covers a missing folder setting, an unreadable file and a decode that gave no
    // picture; the rows are then shown without one.
    if (!rowImage_) {
        context_.platform.log->Write(std::string("ignore table: no row picture in ") + path);
    }
    return rowImage_;
}

}  // namespace velmora
