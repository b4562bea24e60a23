// The payment verbs: what the desktop's stand-in payment service answers to the next purchases (payment
// confirm|cancel), and the spend reports that the game gave it (expect-purchase "Text").
#include "desktop/Platform.h"
#include "driver/Verbs.h"

#include <fmt/format.h>

namespace drive {

// Both handlers keep the bare pointer, so the platform must outlive the verbs. It is tested for
// null when a step runs and not when the verbs are added, so a script can still be checked without
// a platform.
void addPaymentVerbs(Verbs& verbs, desktop::Platform* platform) {
    verbs.add("payment", {"payment confirm|cancel",
                          [](const Step& s) -> std::string {
                              if (s.args.size() != 1 || (s.args[0] != "confirm" && s.args[0] != "cancel"))
                                  return "payment takes confirm or cancel";
                              return {};
                          },
                          [platform](Session&, const Step& s) -> std::string {
                              if (!platform) return "payment needs the desktop's platform side";
                              // The check has let only confirm and cancel through, so whatever is
                              // not confirm is cancel here.
                              platform->setPaymentAnswer(s.args[0] == "confirm" ? desktop::PaymentAnswer::Confirm
                                                                                : desktop::PaymentAnswer::Cancel);
                              return {};
                          }});
    verbs.add("expect-purchase", {"expect-purchase \"Text\"",
                                  [](const Step& s) -> std::string {
                                      // An empty text is refused because find("") succeeds in any
                                      // string: the step would then pass on the first report,
                                      // whatever it says.
                                      if (s.args.size() != 1 || s.args[0].empty())
                                          return "expect-purchase takes one text";
                                      return {};
                                  },
                                  [platform](Session&, const Step& s) -> std::string {
                                      if (!platform) return "expect-purchase needs the desktop's platform side";
                                      const std::vector<std::string> reports = platform->purchaseReports();
                                      // One report that contains the text is enough, wherever it
                                      // stands in the list. Case and blanks must match exactly.
                                      for (const std::string& report : reports)
                                          if (report.find(s.args[0]) != std::string::npos) return {};
                                      // The count tells a purchase that was never reported (0
                                      // reports) from one reported with other words.
                                      return fmt::format("no spend report holds \"{}\" ({} reports)", s.args[0],
                                                         reports.size());
                                  }});
}

}  // namespace drive
