#include "lumaro/worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace {

using lumaro::TWorker;

// The owner's side of the way back: callables wait here until the test's
// thread runs them, as a window's mailbox keeps them for the window.
class TestMailbox {
  public:
    lumaro::Poster Poster() {
        return [this](std::function<void()> job) {
            const std::lock_guard<std::mutex> hold(Lock);
            Jobs.push_back(std::move(job));
            PostedBy.push_back(std::this_thread::get_id());
        };
    }
    // Runs what was posted, in order, on the calling thread; how many ran.
    size_t RunPending() {
        std::vector<std::function<void()>> jobs;
        {
            const std::lock_guard<std::mutex> hold(Lock);
            jobs.swap(Jobs);
        }
        for (auto& job : jobs) {
            job();
        }
        return jobs.size();
    }
    std::vector<std::thread::id> Posters() {
        const std::lock_guard<std::mutex> hold(Lock);
        return PostedBy;
    }

  private:
    std::mutex Lock;
    std::vector<std::function<void()>> Jobs;
    std::vector<std::thread::id> PostedBy;
};

// A job's own wait, as the workers of the program have: a condition variable
// under the job's lock, woken by the worker's wake when the token says stop.
struct StoppableWait {
    std::mutex Lock;
    std::condition_variable Woken;
    int Wakes = 0;
    std::atomic<bool> SawStop{false};  // the job's token said stop when it woke
    std::atomic<bool> Ended{false};
    // Blocks the job until the token asks it to stop; tells the test once it waits.
    void Until(const std::stop_token& stop, std::promise<void>& waiting) {
        std::unique_lock<std::mutex> guard(Lock);
        waiting.set_value();
        Woken.wait(guard, [&stop] { return stop.stop_requested(); });
    }
    void Wake() {
        const std::lock_guard<std::mutex> hold(Lock);
        ++Wakes;
        Woken.notify_all();
    }
};

// Starts a job that runs until it is asked to stop, then notes whether it saw
// the request and that it ended; returns once the job waits.
void StartJobThatWaitsForStop(TWorker& worker, StoppableWait& wait) {
    auto waiting = std::make_shared<std::promise<void>>();
    worker.Start(
        [waiting, &wait](std::stop_token stop) {
            wait.Until(stop, *waiting);
            wait.SawStop = stop.stop_requested();
            wait.Ended = true;
        },
        [&wait] { wait.Wake(); });
    waiting->get_future().wait();
}

TEST(Worker, RunsTheJobOnAnotherThreadAndPostsItsResultsInOrder) {
    TestMailbox mailbox;
    TWorker worker(mailbox.Poster());
    std::vector<int> received;
    std::thread::id jobThread;
    worker.Start([&](std::stop_token) {
        jobThread = std::this_thread::get_id();
        for (int i = 1; i <= 50; ++i) {
            worker.Post([&received, i] { received.push_back(i); });
        }
    });
    worker.Join();
    EXPECT_NE(jobThread, std::this_thread::get_id());
    EXPECT_TRUE(received.empty());  // results wait for the owner's thread
    EXPECT_EQ(mailbox.RunPending(), 50u);
    std::vector<int> expected;
    for (int i = 1; i <= 50; ++i) {
        expected.push_back(i);
    }
    EXPECT_EQ(received, expected);
    for (const std::thread::id poster : mailbox.Posters()) {
        EXPECT_EQ(poster, jobThread);
    }
}

TEST(Worker, CancelBeforeStartLeavesTheNextJobUncancelled) {
    TWorker worker;
    worker.Cancel();
    EXPECT_FALSE(worker.CancelRequested());
    bool stopAsked = true;
    worker.Start([&](std::stop_token stop) { stopAsked = stop.stop_requested(); });
    worker.Join();
    EXPECT_FALSE(stopAsked);
}

TEST(Worker, CancelDuringTheJobStopsItsWait) {
    TWorker worker;
    StoppableWait wait;
    StartJobThatWaitsForStop(worker, wait);
    EXPECT_FALSE(worker.CancelRequested());
    EXPECT_FALSE(wait.Ended);
    worker.Cancel();
    worker.Cancel();  // a second request wakes no more
    EXPECT_TRUE(worker.CancelRequested());
    worker.Join();
    EXPECT_TRUE(wait.SawStop);
    EXPECT_TRUE(wait.Ended);
    EXPECT_EQ(wait.Wakes, 1);
}

TEST(Worker, DestructionCancelsAndWaitsForTheJob) {
    StoppableWait wait;
    {
        TWorker worker;
        StartJobThatWaitsForStop(worker, wait);
    }
    EXPECT_TRUE(wait.SawStop);
    EXPECT_TRUE(wait.Ended);
}

TEST(Worker, StartAgainCancelsAndWaitsForTheRunningJob) {
    TWorker worker;
    StoppableWait first;
    StartJobThatWaitsForStop(worker, first);
    bool secondStopAsked = true;
    bool firstEndedBeforeSecond = false;
    worker.Start([&](std::stop_token stop) {
        firstEndedBeforeSecond = first.Ended;
        secondStopAsked = stop.stop_requested();
    });
    worker.Join();
    EXPECT_TRUE(first.SawStop);
    EXPECT_TRUE(firstEndedBeforeSecond);
    EXPECT_FALSE(secondStopAsked);
    EXPECT_FALSE(worker.CancelRequested());
}

TEST(Worker, WhatEscapesTheJobIsThrownByJoinOnce) {
    TestMailbox mailbox;
    TWorker worker(mailbox.Poster());
    worker.Start([&](std::stop_token) {
        worker.Post([] {});
        throw std::runtime_error("the file went away");
    });
    try {
        worker.Join();
        ADD_FAILURE() << "Join did not report the job's failure";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "the file went away");
    }
    EXPECT_NO_THROW(worker.Join());
    EXPECT_EQ(mailbox.RunPending(), 1u);  // what was posted before the failure still comes
}

TEST(Worker, FailureOfACancelledJobIsStillReported) {
    TWorker worker;
    StoppableWait wait;
    std::promise<void> waiting;
    worker.Start(
        [&](std::stop_token stop) {
            wait.Until(stop, waiting);
            throw std::logic_error("stopped badly");
        },
        [&wait] { wait.Wake(); });
    waiting.get_future().wait();
    worker.Cancel();
    EXPECT_THROW(worker.Join(), std::logic_error);
}

TEST(Worker, ANewStartForgetsTheFailureOfTheJobBefore) {
    TWorker worker;
    worker.Start([](std::stop_token) { throw std::runtime_error("first"); });
    bool secondRan = false;
    worker.Start([&](std::stop_token) { secondRan = true; });
    EXPECT_NO_THROW(worker.Join());
    EXPECT_TRUE(secondRan);
}

TEST(Worker, JoinWithoutAJobReturnsAtOnce) {
    TWorker worker;
    EXPECT_NO_THROW(worker.Join());
    EXPECT_FALSE(worker.CancelRequested());
}

TEST(Worker, ResultsLeftInTheJobAreReadAfterJoin) {
    TWorker worker;
    auto result = std::make_unique<int>(0);
    int* const slot = result.get();
    worker.Start([slot](std::stop_token) { *slot = 42; });
    worker.Join();
    EXPECT_EQ(*result, 42);
}

}  // namespace
