// Runs brumorun on damaged inputs, and reports the runs that end in a way in which none may.
// docs/architecture.md says how to use it.
#include <atomic>
#include <iostream>
#include <mutex>
#include <thread>

#include "damage/damage.h"
#include "damage/trial.h"
#include "support/scenario.h"

namespace brumo {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage = "usage: damage_runs <first seed> <runs> [<jobs> [<brumorun>]]\n";

// Runs trials for several threads at once. The models and the scratch directory stay constant,
// while the mutex guards the counts and the console output of Run.
class Campaign {
 public:
  explicit Campaign(std::string program) : program_(std::move(program)) {}

  /// Damage says little unless the models run without it.
  bool ModelsAreSound() const {
    return std::ranges::all_of(models_, [&](const Model& model) {
      const fs::path directory = scratch_.path() / model.name;
      const Verdict verdict = RunTrial(program_, model.inputs, directory);
      // Any exit code but 0 is a failure here, whereas Run accepts every code that comes without a
      // finding.
      if (verdict.exit_code == 0 && verdict.finding.empty()) return true;
      std::cout << FileText(directory / "console.log") << "The model '" << model.name
                << "' fails undamaged. " << verdict.finding << "\n";
      return false;
    });
  }

  /// The seed alone decides on the model and its damage. The files of a finding go to `keep`.
  void Run(unsigned seed, const fs::path& keep) {
    std::mt19937 random(seed);
    // A copy, because Damage changes the inputs in place. Consecutive seeds take the models in
    // turn: with eleven models, seed 13 gets the one at index 2.
    Model model = models_[seed % models_.size()];
    std::string damage = Damage(model.inputs, random);
    if (random() % 4 == 0) damage += "; " + Damage(model.inputs, random);

    // The seed in the name keeps parallel trials apart.
    const fs::path directory = scratch_.path() / Concat("seed-", seed);
    const Verdict verdict = RunTrial(program_, model.inputs, directory);
    // Taken after the trial, so that the trials run side by side and only the bookkeeping waits.
    const std::scoped_lock lock(mutex_);
    ++exit_codes_[verdict.exit_code];
    if (!verdict.finding.empty()) {
      ++findings_;
      std::cout << "seed " << seed << " | " << verdict.finding << " | " << model.name << " | "
                << damage << std::endl;
      fs::copy(directory, keep / directory.filename(),
               fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    fs::remove_all(directory);
  }

  /// Returns the number of findings.
  int Summarise() const {
    int runs = 0;
    std::cout << "runs by exit code:";
    for (const auto& [code, count] : exit_codes_) {
      std::cout << " " << code << ":" << count;
      runs += count;
    }
    std::cout << "\n" << runs << " runs, " << findings_ << " findings\n";
    return findings_;
  }

 private:
  const std::string program_;
  const std::vector<Model> models_ = BuildModels();
  const ScratchDirectory scratch_;
  std::mutex mutex_;
  std::map<int, int> exit_codes_;
  int findings_ = 0;
};

int Main(const std::vector<std::string>& arguments) {
  if (arguments.size() < 2) throw std::invalid_argument(kUsage);
  std::atomic<unsigned> next_seed = std::stoul(arguments[0]);
  // The first seed that is no longer run: the arguments 100 and 50 give the seeds 100 to 149.
  const unsigned end = next_seed + std::stoul(arguments[1]);
  const int jobs = arguments.size() > 2 ? std::stoi(arguments[2]) : 1;
  // Read before the campaign exists, since its models are built through the current directory.
  // Findings thus go where the program was started.
  const fs::path start_directory = fs::current_path();

  Campaign campaign(fs::absolute(arguments.size() > 3 ? arguments[3] : BrumorunPath()));
  if (!campaign.ModelsAreSound()) return 1;
  {
    // The threads join at the end of this block, which is why Summarise can read the counts
    // without the lock.
    std::vector<std::jthread> workers;
    for (int job = 0; job < jobs; ++job) {
      workers.emplace_back([&] {
        // The atomic increment gives each seed to exactly one worker, whichever is free first.
        for (unsigned seed = next_seed++; seed < end; seed = next_seed++) {
          campaign.Run(seed, start_directory);
        }
      });
    }
  }
  return campaign.Summarise() == 0 ? 0 : 1;
}

}  // namespace
}  // namespace brumo

int main(int argc, char** argv) {
  try {
    return brumo::Main({argv + 1, argv + argc});
  } catch (const std::exception& error) {
    std::cerr << error.what() << "\n";
    // Bad usage and other exceptions end with 2, to tell them from the 1 for findings or a model
    // that fails undamaged.
    return 2;
  }
}
