/*
 * Shares the rows of a batch between the calling thread and an optional second one. start()
 * publishes a batch under the mutex, both threads draw rows from the counter next_, and finish()
 * returns when none is left and the second thread is idle. Each start() needs the previous batch
 * finished first, because take() reads count_ and grade_ without the lock.
 */
#include "cli/batchgrader.h"

#include <algorithm>

namespace ped {

BatchGrader::BatchGrader(bool helper)
{
    // Started in the body because worker_ is declared first: in the initializer list, work() could
    // run before mutex_ and the flags exist.
    if (helper)
        worker_ = std::thread([this] { work(); });
}

BatchGrader::~BatchGrader()
{
    if (worker_.joinable()) {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        worker_.join();
    }
}

void BatchGrader::start(std::size_t count, GradeRow grade)
{
    {
        const std::lock_guard lock(mutex_);
        count_ = count;
        next_.store(0, std::memory_order_relaxed);
        grade_ = std::move(grade);
        pending_ = true;
    }
    changed_.notify_all();
}

void BatchGrader::finish()
{
    take(0);
    std::unique_lock lock(mutex_);
    pending_ = false; // taken by no one, if the second thread never came to it
    changed_.wait(lock, [this] { return !busy_; });
}

void BatchGrader::take(int helper)
{
    constexpr std::size_t kTaken = 16;
    // With 40 rows the threads draw 0-15, 16-31 and 32-39; the next draw gives 48 and ends the
    // loop.
    for (std::size_t first; (first = next_.fetch_add(kTaken, std::memory_order_relaxed)) < count_;)
        for (std::size_t row = first; row < std::min(first + kTaken, count_); ++row)
            grade_(row, helper);
}

void BatchGrader::work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stop_ || pending_; });
        if (stop_)
            return;
        pending_ = false;
        busy_ = true;
        lock.unlock();
        take(1);
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

bool gradeOnTwoThreads()
{
    return std::thread::hardware_concurrency() > 1;
}

} // namespace ped
