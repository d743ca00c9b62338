#pragma once

#include <functional>
#include <memory>

#include "core/AppContext.h"
#include "platform/types/VideoFrame.h"
#include "platform/views/AlertView.h"
#include "platform/views/TableView.h"
#include "platform/views/ViewTree.h"

namespace velmora {

// The ignore list's native views: the question whether to ignore the last talker, and
// the table of the list under its bar, whose rows are deleted with a swipe. The
// controller is the alert's delegate and the table's data source and delegate; it hands
// each answer and callback on to the operation of the same name here. Main thread only.
class IgnoreTable {
  public:
    using AlertDelegate = std::function<void(platform::AlertView&, int buttonIndex)>;

    IgnoreTable(AppContext& context, platform::ViewTree& views, AlertDelegate alertDelegate,
                platform::TableViewDataSource& dataSource, platform::TableViewDelegate& delegate);
    // Takes a table and bar still shown away with it.
    ~IgnoreTable();
    IgnoreTable(const IgnoreTable&) = delete;
    IgnoreTable& operator=(const IgnoreTable&) = delete;

    // "ARE YOU SURE TO IGNORE:" with the talker's name, "NO" and "YES".
    void DomandaIgnora();
    // "YES" to the question ignores the last talker; any other alert is left alone.
    void alertViewClickedButtonAtIndex(platform::AlertView& alert, int buttonIndex);
    // The table and its bar over the whole screen; "Done" closes them.
    void MostraListaIgnora();
    void ChiudiListaIgnora();

    int numberOfSectionsInTableView(platform::TableView& table);
    int tableViewNumberOfRowsInSection(platform::TableView& table, int section);
    float tableViewHeightForRowAtIndexPath(platform::TableView& table, platform::IndexPath path);
    platform::TableViewCell tableViewCellForRowAtIndexPath(platform::TableView& table,
                                                           platform::IndexPath path);
    void tableViewDidSelectRowAtIndexPath(platform::TableView& table, platform::IndexPath path);
    platform::TableViewCellEditingStyle tableViewEditingStyleForRowAtIndexPath(
        platform::TableView& table, platform::IndexPath path);
    bool tableViewCanEditRowAtIndexPath(platform::TableView& table, platform::IndexPath path);
    // Erases the entry, fades its row out and sends the list.
    void tableViewCommitEditingStyleForRowAtIndexPath(platform::TableView& table,
                                                      platform::TableViewCellEditingStyle style,
                                                      platform::IndexPath path);

  private:
    bool OnPhone() const;
    // The bundle's row picture, read once; none when it cannot be read.
    std::shared_ptr<const platform::VideoFrame> RowImage();

    AppContext& context_;
    platform::ViewTree& views_;
    AlertDelegate alertDelegate_;
    platform::TableViewDataSource& dataSource_;
    platform::TableViewDelegate& delegate_;
    std::shared_ptr<const platform::VideoFrame> rowImage_;
    bool rowImageRead_ = false;
};

}  // namespace velmora
