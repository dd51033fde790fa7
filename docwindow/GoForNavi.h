#pragma once

#include <QString>
#include <memory>

// One entry of a document window's jump history: a line index, linked to the entry before it
// and the entry after it. An entry owns the entries after it (mChild) and only points back at
// the one before (mParent), so whoever holds the chain's first entry holds the whole history;
// the window keeps that first entry and points at its current one. Entries hold line indexes,
// not text positions: lines inserted or removed above an entry shift what it points to.
// Main thread only.
class GoForNavi {
public:
    GoForNavi(GoForNavi* parent, int line);
    ~GoForNavi();
    GoForNavi(const GoForNavi&) = delete;
    GoForNavi& operator=(const GoForNavi&) = delete;

    // Drops the entries after this one, child follows this entry and points back at it.
    void AddChild(std::unique_ptr<GoForNavi> child);
    // Drops every entry after this one.
    void DoNaviDelChild();

    // The entry's line index, counted from 0.
    int mLine = 0;
    // Kept for the record's shape; nothing reads them.
    int mPos = -1;
    QString mFunc;
    // The older entry; nullptr for the chain's first.
    GoForNavi* mParent = nullptr;
    // The newer entry; empty for the chain's last.
    std::unique_ptr<GoForNavi> mChild;
};
