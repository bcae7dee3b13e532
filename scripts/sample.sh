#!/usr/bin/env bash
# The main job on a sample workstation; filled in with dbfront.
echo "sample: not yet built" >&2
exit 1
