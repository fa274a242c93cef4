#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class ScriptedMessages;
class TestDatabase;

// One window open on a shop of its own, with the operator's values typed in: saving is one action.
class OpenWindow {
public:
    virtual ~OpenWindow() = default;
    virtual TestDatabase& db() = 0;
    // Saves as the operator does, answering yes where the window asks.
    virtual void save(ScriptedMessages& messages) = 0;
    // What the window shows of what was typed: a failed save must leave it as it was.
    virtual QString typed() = 0;
    // True when the shop holds what the save was to store.
    virtual bool stored() = 0;
};

// A road by which a window writes the shop's data.
struct WriteRoad {
    QString window;
    QString save;
    // False for a save that only frees room (a deletion): a full database still takes it.
    bool needsRoom;
    std::function<std::unique_ptr<OpenWindow>()> open;
};

// The order detail, the purchase, the quick entry, the settlement in cash and in tickets, the ledger's
// add, change and delete, the customer record with its price lines, the call remark and the import.
const std::vector<WriteRoad>& WriteRoads();
