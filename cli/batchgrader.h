#pragma once
// Grading rows a batch at a time on two threads, the program's own and a second.

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ped {

// Rows are graded a batch at a time. While the program's own thread reads the next batch and
// writes the last one, a second thread grades the batch between them, and the first joins in
// once it is done with its part; rows are taken one at a time from the batch, so neither waits
// long for the other. Grading a row touches nothing but the row (and tables only read), and all
// the rest (messages, outputs, project files) stays on the program's thread, in input order.
class BatchGrader {
public:
    // Grades a row; `helper` says which thread: 0 the program's own, 1 the second.
    using GradeRow = std::function<void(std::size_t row, int helper)>;

    // Without `helper` every row is graded on the calling thread.
    explicit BatchGrader(bool helper);
    ~BatchGrader();
    BatchGrader(const BatchGrader &) = delete;
    BatchGrader &operator=(const BatchGrader &) = delete;

    // Lets the second thread start on rows 0 to count - 1.
    void start(std::size_t count, GradeRow grade);
    // Grades what is left of the rows started and returns once every one is graded.
    void finish();

private:
    // Rows are taken a few at a time: neighbours stay with one thread, and the threads meet
    // less often on the counter.
    void take(int helper);
    void work();

    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stop_ = false;
    bool pending_ = false; // rows started that the second thread has not come to
    bool busy_ = false; // the second thread is grading
    std::size_t count_ = 0;
    std::atomic<std::size_t> next_ { 0 };
    GradeRow grade_;
};

// Rows graded together: at most so many, and no more bytes than these once a batch has one row,
// so that memory stays bounded by the batch (and the widest row), not the file. A row's place
// in a batch that held more than kKeptRowBytes gives the memory back before it is used again.
// Features take far longer to read than table rows and hold more: fewer make a batch.
constexpr std::size_t kBatchRows = 1024;
constexpr std::size_t kBatchFeatures = 256;
constexpr std::size_t kBatchBytes = 1 << 20;
constexpr std::size_t kKeptRowBytes = 4096;

// Two threads where the machine has two processors.
bool gradeOnTwoThreads();

// Grades an input batch after batch: while one batch is graded, the next is read; then the next
// is graded while the first is written. `firstCount` items of batches[0] are read already;
// read(batch) reads the next batch and returns how many it holds, more() whether the input
// has more; grade(item, helper) runs on either thread, write(item) on the caller's, in order.
template <typename Item, typename Read, typename More, typename Grade, typename Write>
void gradeInBatches(std::array<std::vector<Item>, 2> &batches, std::size_t firstCount, Read read, More more,
    Grade grade, Write write)
{
    std::array<std::size_t, 2> counts { firstCount, 0 };
    const auto gradeIn = [&grade](std::vector<Item> &batch) {
        return [&batch, &grade](std::size_t i, int helper) { grade(batch[i], helper); };
    };
    BatchGrader grader(more() && gradeOnTwoThreads());
    grader.start(counts[0], gradeIn(batches[0]));
    for (std::size_t now = 0; counts[now] > 0; now = 1 - now) {
        const std::size_t after = 1 - now;
        counts[after] = more() ? read(batches[after]) : 0;
        grader.finish();
        if (counts[after] > 0)
            grader.start(counts[after], gradeIn(batches[after]));
        for (std::size_t i = 0; i < counts[now]; ++i)
            write(batches[now][i]);
    }
    grader.finish();
}

} // namespace ped
