/*
 * Keeps a doubly linked list of entry pointers. Its nodes come from blocks of kBlockSize nodes,
 * are recycled through a free list, and are released only all at once by FreeBlocks. The public
 * adders and readers take the list's own mutex, while AddTailLocked and RemoveAt assume the caller
 * already holds it, as CAppender does. The list itself deletes entries only in RemoveAllAndDelete
 * and in CAppender::DeleteTail.
 */
#include "driverdata/SafePtrList.h"

#include <new>

CSafePtrList::CSafePtrList() : m_pMutex(new (std::nothrow) CLocalMutex) {}

CSafePtrList::~CSafePtrList() {
    FreeBlocks();
    delete m_pMutex;
}

void CSafePtrList::RemoveAllAndDelete() {
    // An empty list returns before the lock is taken.
    if (m_pHead == nullptr)
        return;
    CScopedLock lock(m_pMutex, TRUE);
    for (CNode* p = m_pHead; p != nullptr; p = p->pNext)
        delete p->pEntry;
    // FreeBlocks also drops the free list, so the next AddTail allocates a fresh block.
    FreeBlocks();
}

CSafePtrList::POSITION CSafePtrList::AddTail(CListEntry* pEntry) {
    CScopedLock lock(m_pMutex, TRUE);
    return AddTailLocked(pEntry);
}

CSafePtrList::POSITION CSafePtrList::AddTailLocked(CListEntry* pEntry) {
    CNode* pNode = NewNode();
    if (pNode == nullptr)
        return nullptr;
    pNode->pEntry = pEntry;
    pNode->pNext = nullptr;
    pNode->pPrev = m_pTail;
    if (m_pTail != nullptr)
        m_pTail->pNext = pNode;
    else
        m_pHead = pNode;
    m_pTail = pNode;
    ++m_nCount;
    return pNode;
}

CListEntry* CSafePtrList::GetNext(POSITION& pos) {
    CScopedLock lock(m_pMutex, TRUE);
    CNode* pNode = pos;
    // pos must be a valid node; after the tail it becomes null, which ends a loop over GetNext.
    pos = pNode->pNext;
    return pNode->pEntry;
}

CListEntry* CSafePtrList::RemoveAt(POSITION pos) {
    CListEntry* pEntry = pos->pEntry;
    if (pos->pPrev != nullptr)
        pos->pPrev->pNext = pos->pNext;
    else
        m_pHead = pos->pNext;
    if (pos->pNext != nullptr)
        pos->pNext->pPrev = pos->pPrev;
    else
        m_pTail = pos->pPrev;
    --m_nCount;
    FreeNode(pos);
    return pEntry;
}

CSafePtrList::CNode* CSafePtrList::NewNode() {
    if (m_pFree == nullptr) {
        CBlock* pBlock = new (std::nothrow) CBlock;
        if (pBlock == nullptr)
            return nullptr;
        pBlock->pNext = m_pBlocks;
        m_pBlocks = pBlock;
        // Pushing the nodes of a new block one by one leaves the last of them on top of the free
        // list, so with ten nodes the tenth is handed out first.
        for (CNode& node : pBlock->nodes)
            FreeNode(&node);
    }
    CNode* pNode = m_pFree;
    m_pFree = pNode->pNext;
    return pNode;
}

void CSafePtrList::FreeNode(CNode* pNode) {
    pNode->pEntry = nullptr;
    pNode->pNext = m_pFree;
    m_pFree = pNode;
}

void CSafePtrList::FreeBlocks() {
    while (m_pBlocks != nullptr) {
        CBlock* pNext = m_pBlocks->pNext;
        delete m_pBlocks;
        m_pBlocks = pNext;
    }
    m_pHead = m_pTail = m_pFree = nullptr;
    m_nCount = 0;
}
