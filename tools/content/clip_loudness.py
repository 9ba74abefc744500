"""A clip's integrated loudness (EBU R128, LUFS) as the recipe measures it when it levels clips
(tools/content/job.sh): the clip ten times over, through ffmpeg's ebur128 filter, since its
400 ms blocks would not fit a short word once. The content test and the browser packs measure
with this too."""

import re
import subprocess


def loudness(file):
    """The loudness of `file` in LUFS, or None where it cannot be measured."""
    try:
        sox = subprocess.Popen(["sox", "-V1", str(file), "-t", "wav", "-", "repeat", "9"], stdout=subprocess.PIPE)
        out = subprocess.run(["ffmpeg", "-hide_banner", "-nostats", "-i", "-", "-af", "ebur128", "-f", "null", "-"],
                             stdin=sox.stdout, capture_output=True, text=True).stderr
        sox.wait()
    except OSError:
        return None
    found = re.search(r"Integrated loudness:\s*I:\s*(-?[0-9.]+) LUFS", out)
    return float(found.group(1)) if found else None
