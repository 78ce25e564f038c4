#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Idempotent: when
# everything is present it only runs dpkg-query and exits.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libglx-dev
  libmupdf-dev libharfbuzz-dev libfreetype-dev libjbig2dec0-dev libopenjp2-7-dev
  libjpeg62-turbo-dev libgumbo-dev libmujs-dev zlib1g-dev libgif-dev
  libssl-dev libplist-dev libzip-dev libxlsxwriter-dev libpolyclipping-dev libarchive-dev
  liblcms2-dev qt6-webengine-dev
  libtesseract-dev libleptonica-dev tesseract-ocr
  tesseract-ocr-eng tesseract-ocr-deu tesseract-ocr-fra tesseract-ocr-ita tesseract-ocr-por tesseract-ocr-spa tesseract-ocr-ell tesseract-ocr-tur tesseract-ocr-rus tesseract-ocr-pol tesseract-ocr-ces tesseract-ocr-slk tesseract-ocr-ukr
  tesseract-ocr-bul tesseract-ocr-hrv tesseract-ocr-ron tesseract-ocr-cat tesseract-ocr-nld tesseract-ocr-hun tesseract-ocr-chi-sim tesseract-ocr-chi-tra tesseract-ocr-jpn tesseract-ocr-kor tesseract-ocr-tha tesseract-ocr-vie
  libgtest-dev libgmock-dev
  qpdf mupdf-tools poppler-utils poppler-data python3
  python3-docx python3-openpyxl unrtf libxml2-utils unzip
  xdg-utils qt6-svg-dev xvfb xauth imagemagick dbus-daemon openssl
  curl qt6-image-formats-plugins libplist-utils qt6-multimedia-dev gstreamer1.0-plugins-good
  desktop-file-utils appstream libglib2.0-bin openbox libcups2-dev xdotool
  fonts-dejavu-core fonts-dejavu-extra fonts-liberation2 fonts-noto-cjk fonts-urw-base35 fonts-droid-fallback fontconfig libfontconfig-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
