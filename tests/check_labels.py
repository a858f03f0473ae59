#!/usr/bin/env python3
"""Every CTest entry of a build carries exactly one of the run's labels.

check_labels.py CTEST BUILD_DIR LABEL...
Reads the entries as CTest itself lists them (GoogleTest cases included), so a
test added anywhere without a label fails here with its name.
"""
import json
import subprocess
import sys


def labels_of(test):
    for prop in test.get("properties", []):
        if prop["name"] == "LABELS":
            return prop["value"]
    return []


def main():
    ctest, build, allowed = sys.argv[1], sys.argv[2], set(sys.argv[3:])
    listing = subprocess.run([ctest, "--test-dir", build, "--show-only=json-v1"],
                             check=True, capture_output=True, text=True).stdout
    tests = json.loads(listing)["tests"]
    wrong = []
    for test in tests:
        labels = labels_of(test)
        ours = [label for label in labels if label in allowed]
        if len(ours) != 1 or len(labels) != 1:
            wrong.append(f"{test['name']}: {labels or 'no label'}")
    for line in wrong:
        print(line)
    print(f"{len(tests)} entries, {len(wrong)} without exactly one of: {' '.join(sorted(allowed))}")
    return 1 if wrong or not tests else 0


if __name__ == "__main__":
    sys.exit(main())
