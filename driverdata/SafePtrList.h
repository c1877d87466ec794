#pragma once
// An ordered, doubly linked list of owned entries, guarded by a mutex of its own.
#include "driverdata/SyncHandle.h"

// Base of everything kept in a CSafePtrList, so that the list can delete its entries.
class CListEntry {
public:
    virtual ~CListEntry() = default;
};

class CSafePtrList {
    struct CNode {
        CNode* pNext;
        CNode* pPrev;
        CListEntry* pEntry;
    };
    // Nodes are allocated ten at a time.
    static constexpr int kBlockSize = 10;
    struct CBlock {
        CBlock* pNext;
        CNode nodes[kBlockSize];
    };

public:
    using POSITION = CNode*;

    CSafePtrList();
    ~CSafePtrList(); // frees the nodes and the mutex, not the entries
    CSafePtrList(const CSafePtrList&) = delete;
    CSafePtrList& operator=(const CSafePtrList&) = delete;

    // Removes every entry and deletes it.
    virtual void RemoveAllAndDelete();

    // Null when no node could be allocated; the entry then stays the caller's.
    POSITION AddTail(CListEntry* pEntry);
    POSITION GetHeadPosition() const { return m_pHead; }
    POSITION GetTailPosition() const { return m_pTail; }
    // The entry at pos; pos moves on to the next position (null after the tail).
    CListEntry* GetNext(POSITION& pos);
    CListEntry* GetAt(POSITION pos) const { return pos->pEntry; }
    // Takes the entry out of the list without deleting it.
    CListEntry* RemoveAt(POSITION pos);
    int GetCount() const { return m_nCount; }
    bool IsEmpty() const { return m_nCount == 0; }

    // The first entry, from the head, for which pred is true; null when none is.
    template <class Pred> CListEntry* FindFirst(Pred pred) {
        CScopedLock lock(m_pMutex, TRUE);
        for (CNode* p = m_pHead; p != nullptr; p = p->pNext)
            if (pred(p->pEntry))
                return p->pEntry;
        return nullptr;
    }
    // Calls fn for every entry from the head, under one lock.
    template <class Fn> void ForEach(Fn fn) {
        CScopedLock lock(m_pMutex, TRUE);
        for (CNode* p = m_pHead; p != nullptr; p = p->pNext)
            fn(p->pEntry);
    }

    // Builds a list at its tail under one lock, for readers that append entry after entry.
    class CAppender {
    public:
        explicit CAppender(CSafePtrList& list) : m_list(list), m_lock(list.m_pMutex, TRUE) {}
        bool Append(CListEntry* pEntry) { return m_list.AddTailLocked(pEntry) != nullptr; }
        CListEntry* Tail() const { return m_list.m_pTail ? m_list.m_pTail->pEntry : nullptr; }
        // Removes the last entry, if any, and deletes it.
        void DeleteTail() {
            if (m_list.m_pTail != nullptr)
                delete m_list.RemoveAt(m_list.m_pTail);
        }

    private:
        CSafePtrList& m_list;
        CScopedLock m_lock;
    };

private:
    POSITION AddTailLocked(CListEntry* pEntry);
    CNode* NewNode();
    void FreeNode(CNode* pNode);
    void FreeBlocks();

    CNode* m_pHead = nullptr;
    CNode* m_pTail = nullptr;
    int m_nCount = 0;
    CNode* m_pFree = nullptr;
    CBlock* m_pBlocks = nullptr;
    CLocalMutex* m_pMutex;
};
