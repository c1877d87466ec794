// The entry list of the setup data and its mutex.
#include "driverdata/SafePtrList.h"
#include "driverdata/SyncHandle.h"

#include <gtest/gtest.h>
#include <process.h>
#include <vector>

namespace {

// Counts its deletions, so that tests see who deletes entries.
class CCountedEntry : public CListEntry {
public:
    // Each entry keeps an id for order checks and a pointer to the test's deletion counter.
    CCountedEntry(int nId, int* pDeleted) : m_nId(nId), m_pDeleted(pDeleted) {}
    // Counting in the destructor shows whether the list or the caller deleted an entry.
    ~CCountedEntry() override { ++*m_pDeleted; }
    int m_nId;
    int* m_pDeleted;
};

// GetNext returns the entry at pos and moves pos on, so the walk ends when pos becomes nullptr.
std::vector<int> Ids(CSafePtrList& list) {
    std::vector<int> ids;
    for (CSafePtrList::POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        ids.push_back(static_cast<CCountedEntry*>(list.GetNext(pos))->m_nId);
    return ids;
}

TEST(SafePtrList, KeepsOrderAcrossNodeBlocksAndUnlinksCleanly) {
    int deleted = 0;
    CSafePtrList list;
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(nullptr, list.GetHeadPosition());
    std::vector<int> expected;
    // Twenty-five entries with ids 0 to 24 are added at the tail.
    for (int i = 0; i < 25; ++i) {
        ASSERT_NE(nullptr, list.AddTail(new CCountedEntry(i, &deleted)));
        expected.push_back(i);
    }
    EXPECT_EQ(25, list.GetCount());
    EXPECT_EQ(expected, Ids(list));
    EXPECT_EQ(24, static_cast<CCountedEntry*>(list.GetAt(list.GetTailPosition()))->m_nId);

    // Remove the head, an entry in the middle and the tail; the list stays linked both ways.
    CSafePtrList::POSITION pos = list.GetHeadPosition();
    // Twelve steps from the head leave pos on id 12.
    for (int i = 0; i < 12; ++i)
        list.GetNext(pos);
    // Elements of a braced list are evaluated left to right, so entry 12 is removed first, then
    // the head (0) and then the tail (24); RemoveAt hands each entry back.
    std::vector<CListEntry*> removed = {list.RemoveAt(pos), list.RemoveAt(list.GetHeadPosition()),
                                        list.RemoveAt(list.GetTailPosition())};
    EXPECT_EQ(0, deleted) << "removing does not delete";
    // The expected ids are erased from the highest index down, so the lower indexes stay valid.
    expected.erase(expected.begin() + 24);
    expected.erase(expected.begin() + 12);
    expected.erase(expected.begin());
    EXPECT_EQ(expected, Ids(list));
    // With 24 gone, the entry with id 23 is now the tail.
    EXPECT_EQ(23, static_cast<CCountedEntry*>(list.GetAt(list.GetTailPosition()))->m_nId);
    for (CListEntry* p : removed)
        delete p;

    // Freed nodes are used again.
    ASSERT_NE(nullptr, list.AddTail(new CCountedEntry(99, &deleted)));
    expected.push_back(99);
    EXPECT_EQ(expected, Ids(list));
    // 25 − 3 + 1 = 23 entries.
    EXPECT_EQ(23, list.GetCount());

    // With id 0 removed, the first id that divides by 10 is 10.
    CListEntry* found = list.FindFirst(
        [](CListEntry* p) { return static_cast<CCountedEntry*>(p)->m_nId % 10 == 0; });
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(10, static_cast<CCountedEntry*>(found)->m_nId);
    EXPECT_EQ(nullptr, list.FindFirst([](CListEntry*) { return false; }));

    deleted = 0;
    list.RemoveAllAndDelete();
    // RemoveAllAndDelete deletes each of the 23 remaining entries.
    EXPECT_EQ(23, deleted);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(nullptr, list.GetTailPosition());
    // A second RemoveAllAndDelete on the empty list changes nothing, and the list still takes new
    // entries afterwards.
    list.RemoveAllAndDelete();
    ASSERT_NE(nullptr, list.AddTail(new CCountedEntry(1, &deleted)));
    EXPECT_EQ(std::vector<int>{1}, Ids(list));
    list.RemoveAllAndDelete();
}

TEST(SafePtrList, DestroyingTheListLeavesTheEntries) {
    int deleted = 0;
    auto* entry = new CCountedEntry(1, &deleted);
    {
        CSafePtrList list;
        list.AddTail(entry);
    }
    // The list's destructor unlinks its entries without deleting them, so the caller still owns
    // the entry.
    EXPECT_EQ(0, deleted);
    delete entry;
}

TEST(SafePtrList, AppenderReplacesTheTail) {
    int deleted = 0;
    CSafePtrList list;
    {
        CSafePtrList::CAppender appender(list);
        EXPECT_EQ(nullptr, appender.Tail());
        EXPECT_TRUE(appender.Append(new CCountedEntry(1, &deleted)));
        EXPECT_TRUE(appender.Append(new CCountedEntry(2, &deleted)));
        // DeleteTail deletes entry 2, which shows in the counter, and makes entry 1 the tail
        // again.
        appender.DeleteTail();
        EXPECT_EQ(1, deleted);
        EXPECT_EQ(1, static_cast<CCountedEntry*>(appender.Tail())->m_nId);
        EXPECT_TRUE(appender.Append(new CCountedEntry(3, &deleted)));
    }
    // The entries stay in the list after the appender is gone.
    EXPECT_EQ((std::vector<int>{1, 3}), Ids(list));
    list.RemoveAllAndDelete();
    EXPECT_EQ(3, deleted);
}

// Carries the mutex to the probing thread and brings back its wait result.
struct LockProbe {
    HANDLE hMutex;
    DWORD dwResult;
};

unsigned __stdcall TryLock(void* pArg) {
    auto* probe = static_cast<LockProbe*>(pArg);
    // A zero timeout only tests the mutex; it never blocks.
    probe->dwResult = WaitForSingleObject(probe->hMutex, 0);
    // Releasing before the thread exits keeps the mutex from being left abandoned by a thread that
    // has ended.
    if (probe->dwResult == WAIT_OBJECT_0)
        ReleaseMutex(probe->hMutex);
    return 0;
}

// What another thread gets when it tries the mutex now.
DWORD TryFromAnotherThread(HANDLE hMutex) {
    // The result starts as WAIT_FAILED, so a thread that never ran reports failure.
    LockProbe probe = {hMutex, WAIT_FAILED};
    // The probe has to run on another thread because a Win32 mutex lets its owning thread take it
    // again.
    HANDLE hThread =
        reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, TryLock, &probe, 0, nullptr));
    WaitForSingleObject(hThread, INFINITE);
    CloseHandle(hThread);
    return probe.dwResult;
}

TEST(LocalMutex, ScopedLockHoldsTheMutexUntilItGoesAway) {
    CLocalMutex mutex;
    ASSERT_NE(nullptr, mutex.m_hObject);
    EXPECT_EQ(WAIT_OBJECT_0, TryFromAnotherThread(mutex.m_hObject)) << "not owned at creation";
    {
        CScopedLock lock(&mutex, TRUE);
        EXPECT_TRUE(lock.IsLocked());
        EXPECT_EQ(mutex.m_hObject, lock.m_hObject);
        EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), TryFromAnotherThread(mutex.m_hObject));
    }
    EXPECT_EQ(WAIT_OBJECT_0, TryFromAnotherThread(mutex.m_hObject));
    {
        // Passing FALSE builds the lock without taking the mutex.
        CScopedLock lock(&mutex, FALSE);
        EXPECT_FALSE(lock.IsLocked());
        EXPECT_EQ(WAIT_OBJECT_0, TryFromAnotherThread(mutex.m_hObject));
    }
    EXPECT_EQ(1, mutex.Lock(0));
    EXPECT_EQ(1, mutex.Unlock());
    // After the one matching unlock the thread no longer owns the mutex, and a further Unlock
    // returns 0.
    EXPECT_EQ(0, mutex.Unlock()) << "not owned any more";
    LONG prev = 5;
    EXPECT_EQ(1, mutex.Unlock(1, &prev));
    EXPECT_EQ(5, prev);
}

} // namespace
