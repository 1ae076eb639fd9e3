#!/usr/bin/python3
"""What installing each package would pull onto a fresh Debian 12 root: how many other
packages, how much to download and how much installed. A measurement, not a test.

apt's own resolver (python3-apt) is asked, without installing anything, against a
scratch root whose package database holds only what a fresh root made by debootstrap
or mmdebstrap holds (every package of priority required or important) and whose
package lists are this machine's (run `apt-get update` first for current ones).

  scripts/package-footprint.py [--no-recommends] DEB...
"""
import os
import shutil
import sys
import tempfile

import apt
import apt.debfile
import apt_pkg


def scratch_root(folder):
    """A scratch root with this machine's package lists, and a database that holds a fresh root:
    every package of priority required or important, and what they depend on."""
    for sub in ("etc/apt/apt.conf.d", "etc/apt/preferences.d", "var/lib/dpkg", "var/cache/apt/archives/partial",
                "var/lib/apt/lists/partial"):
        os.makedirs(os.path.join(folder, sub), exist_ok=True)
    for name in ("sources.list", "sources.list.d", "trusted.gpg.d"):
        source = os.path.join("/etc/apt", name)
        if os.path.isdir(source):
            shutil.copytree(source, os.path.join(folder, "etc/apt", name), dirs_exist_ok=True)
        elif os.path.exists(source):
            shutil.copy(source, os.path.join(folder, "etc/apt", name))
    for name in os.listdir("/var/lib/apt/lists"):
        if name.endswith(("Packages", "Packages.lz4", "Packages.xz", "Packages.gz", "InRelease", "Release")):
            os.symlink(os.path.join("/var/lib/apt/lists", name), os.path.join(folder, "var/lib/apt/lists", name))
    status = os.path.join(folder, "var/lib/dpkg/status")
    open(status, "w").close()
    # debootstrap installs no recommendations.
    apt_pkg.config.set("APT::Install-Recommends", "false")
    cache = apt.Cache(rootdir=folder)
    with cache.actiongroup():
        for package in cache:
            if package.candidate is not None and package.candidate.priority in ("required", "important"):
                package.mark_install()
    with open(status, "w") as out:
        for package in cache.get_changes():
            out.write(str(package.candidate.record).rstrip("\n") + "\nStatus: install ok installed\n\n")


def footprint(root, deb_path, recommends):
    apt_pkg.config.set("APT::Install-Recommends", "true" if recommends else "false")
    cache = apt.Cache(rootdir=root)
    deb = apt.debfile.DebPackage(deb_path, cache)
    if not deb.check():
        return "cannot be installed: " + deb._failure_string
    pulled = sorted(package.name for package in cache.get_changes())
    own_download = os.path.getsize(deb_path)
    own_installed = int(deb["Installed-Size"]) * 1024
    return ("%d other packages, %.1f MB to download (%.1f MB of them other packages'), "
            "%.1f MB installed (%.1f MB of them other packages')" % (
                len(pulled), (cache.required_download + own_download) / 1e6, cache.required_download / 1e6,
                (cache.required_space + own_installed) / 1e6, cache.required_space / 1e6))


def main():
    arguments = sys.argv[1:]
    recommends = "--no-recommends" not in arguments
    debs = [a for a in arguments if a != "--no-recommends"]
    if not debs:
        print(__doc__, file=sys.stderr)
        return 2
    with tempfile.TemporaryDirectory() as root:
        scratch_root(root)
        for deb in debs:
            print("%s%s: %s" % (os.path.basename(deb), "" if recommends else " (no recommends)",
                                footprint(root, deb, recommends)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
